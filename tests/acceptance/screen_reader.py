# What the acceptance test knows of Tonvik's windows: only what a screen
# reader gets through AT-SPI (roles, names, label relations, states, texts,
# positions), and only what a user does with them: clicks and keys sent
# through xdotool. Every wait polls with a timeout, cut to the test's
# overall budget, so a hang ends in a report instead of a kill.
import subprocess
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402
import pyatspi  # noqa: E402

POLL_SECONDS = 0.2


class StepFailure(Exception):
    pass


class Budget:
    """The test's overall deadline, a little before CTest's own."""

    def __init__(self, seconds):
        self.end = time.monotonic() + seconds

    def cut(self, timeout):
        return max(1.0, min(timeout, self.end - time.monotonic()))


def _safe(call, default=None):
    # Objects vanish as windows close, and a busy program answers late:
    # both just mean "not (yet) there" to a poll.
    try:
        return call()
    except Exception:
        return default


def role(acc):
    return _safe(acc.getRoleName, "")


def name(acc):
    return _safe(lambda: acc.name, "") or ""


def has_state(acc, state):
    return bool(_safe(lambda: acc.getState().contains(state), False))


def showing(acc):
    return has_state(acc, pyatspi.STATE_SHOWING)


def enabled(acc):
    return has_state(acc, pyatspi.STATE_ENABLED)


def checked(acc):
    return has_state(acc, pyatspi.STATE_CHECKED)


def focused(acc):
    return has_state(acc, pyatspi.STATE_FOCUSED)


def text(acc):
    return _safe(lambda: acc.queryText().getText(0, -1), "")


def children(acc):
    count = _safe(lambda: acc.childCount, 0)
    return [c for c in (_safe(lambda i=i: acc.getChildAtIndex(i)) for i in range(count)) if c is not None]


def labels(acc):
    """The texts of the labels that the control is labelled by."""
    found = []
    for relation in _safe(acc.getRelationSet, []) or []:
        if _safe(relation.getRelationType) == Atspi.RelationType.LABELLED_BY:
            for i in range(_safe(relation.getNTargets, 0)):
                found.append(name(relation.getTarget(i)))
    return found


def extents(acc):
    box = _safe(lambda: acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
    return (box.x, box.y, box.width, box.height) if box else None


def showing_descendants(acc):
    """Depth first; a hidden control hides everything inside it."""
    for child in children(acc):
        if showing(child):
            yield child
            yield from showing_descendants(child)


def find(scope, role_name, control_name=None, label=None):
    """The first showing control below scope with that role, named so or
    labelled by a label with that text."""
    for acc in showing_descendants(scope):
        if role(acc) != role_name:
            continue
        if control_name is not None and name(acc) != control_name:
            continue
        if label is not None and label not in labels(acc):
            continue
        return acc
    return None


def describe(acc, depth=0, lines=None):
    """The tree below acc, one control a line, for failure reports."""
    lines = [] if lines is None else lines
    flags = "".join(mark for state, mark in ((pyatspi.STATE_SHOWING, "showing "), (pyatspi.STATE_ENABLED, "enabled "),
                                             (pyatspi.STATE_FOCUSED, "focused "), (pyatspi.STATE_CHECKED, "checked "),
                                             (pyatspi.STATE_SELECTED, "selected ")) if has_state(acc, state))
    value = text(acc) if role(acc) in ("text", "combo box") else ""
    lines.append("  " * depth + f"[{role(acc)}] {name(acc)!r} {flags.strip()} at {extents(acc)}"
                 + (f" text={value!r}" if value else ""))
    if depth == 1 and not showing(acc):
        lines.append("  " * (depth + 1) + "(hidden window, contents left out)")
        return lines
    for child in children(acc):
        describe(child, depth + 1, lines)
    return lines


class ScreenReader:
    """The program's accessibility tree, found by its process id, and the
    user's mouse and keyboard on the same display."""

    def __init__(self, pid, display, budget):
        self.pid = pid
        self.display = display
        self.budget = budget
        # A loaded machine answers slower than the library's default 0.8 s.
        Atspi.set_timeout(20000, 60000)

    # ---- finding

    def application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            if _safe(app.get_process_id) == self.pid:
                return app
        return None

    def windows(self):
        app = self.application()
        return children(app) if app else []

    def window(self, window_name):
        """A showing top-level window of the program with that name."""
        for win in self.windows():
            if name(win) == window_name and showing(win):
                return win
        return None

    def message_box(self):
        """The texts of a showing message box, or None."""
        for win in self.windows():
            if role(win) == "alert" and showing(win):
                return [name(acc) for acc in showing_descendants(win) if role(acc) == "label"]
        return None

    def wait_for(self, what, probe, timeout=120, box_expected=False):
        """Polls probe until it gives something true and returns that;
        fails naming what was awaited (what may be a function, to tell what
        was seen at the end) and the windows that were showing, or at once
        when a message box that nobody expects shows up."""
        limit = self.budget.cut(timeout)
        end = time.monotonic() + limit
        while True:
            value = _safe(probe)
            if value:
                return value
            box = None if box_expected else self.message_box()
            if box:
                what = what() if callable(what) else what
                raise StepFailure(f"a message box {box} came up while waiting for {what}")
            if time.monotonic() > end:
                what = what() if callable(what) else what
                seen = [f"{role(w)} {name(w)!r}" for w in self.windows() if showing(w)]
                raise StepFailure(f"waited {limit:.0f} s for {what}; showing windows: {seen or 'none'}")
            time.sleep(POLL_SECONDS)

    def wait_window(self, window_name, timeout=120):
        return self.wait_for(f"the window {window_name!r}", lambda: self.window(window_name), timeout)

    def wait_control(self, window_name, role_name, control_name=None, label=None, timeout=120, box_expected=False):
        what = f"{role_name} {control_name or label!r} in {window_name!r}"

        def probe():
            win = self.window(window_name)
            return find(win, role_name, control_name, label) if win else None

        return self.wait_for(what, probe, timeout, box_expected)

    # ---- acting, as a user

    def _xdotool(self, *args):
        subprocess.run(["xdotool", *args], check=True, env={"DISPLAY": self.display, "PATH": "/usr/bin:/bin"},
                       timeout=self.budget.cut(60))

    def click(self, acc, what=None):
        box = extents(acc)
        if not box or box[2] <= 0 or box[3] <= 0:
            raise StepFailure(f"{what or name(acc)!r} has no place on the screen to click: {box}")
        self._xdotool("mousemove", "--sync", str(box[0] + box[2] // 2), str(box[1] + box[3] // 2), "click", "1")

    def type_into(self, field, typed, what):
        """Clicks into a text field, waits for it to take the keyboard,
        types and checks that the field shows what was typed."""
        self.click(field, what)
        self.wait_for(f"keyboard focus in {what}", lambda: focused(field), 30)
        self._xdotool("key", "ctrl+a", "BackSpace")
        self._xdotool("type", "--delay", "15", typed)
        self.wait_for(lambda: f"{what} to show {typed!r} (it shows {text(field)!r})", lambda: text(field) == typed, 30)

    def key(self, key_name):
        self._xdotool("key", key_name)

    def dump(self):
        app = self.application()
        if not app:
            return f"(no accessible application with process id {self.pid})"
        return "\n".join(describe(app))
