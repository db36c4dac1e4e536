# The desktop the acceptance test runs Tonvik on: a virtual X display
# (Xvfb), a private D-Bus session bus (which starts the accessibility bus
# on demand) and a view of every process started below this driver, which
# adopts orphans so that nothing Tonvik leaves behind can slip away.
import ctypes
import os
import signal
import subprocess
import time

PR_SET_CHILD_SUBREAPER = 36


def become_subreaper():
    """Orphans of Tonvik (its sessions run in sessions of their own) are
    reparented to this process instead of init, so a /proc scan finds them."""
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        raise OSError(ctypes.get_errno(), "prctl(PR_SET_CHILD_SUBREAPER)")


def _read_lines_from(fd, count, what, timeout):
    """The first count lines a child writes on a pipe, within the timeout."""
    deadline = time.monotonic() + timeout
    data = b""
    os.set_blocking(fd, False)
    while data.count(b"\n") < count:
        if time.monotonic() > deadline:
            raise RuntimeError(f"{what} did not report within {timeout} s")
        try:
            chunk = os.read(fd, 256)
        except BlockingIOError:
            time.sleep(0.05)
            continue
        if not chunk:
            raise RuntimeError(f"{what} exited before reporting")
        data += chunk
    return [line.decode().strip() for line in data.split(b"\n")[:count]]


class Desktop:
    """Xvfb on a free display number and a session bus of its own. stop()
    ends both; the accessibility bus ends by itself with the session bus."""

    def __init__(self, log_dir, env, timeout=60):
        self.log_dir = log_dir
        self.env = env
        self.xvfb = None
        self.bus_pid = None
        self.display = None
        self.bus_address = None
        try:
            self._start_xvfb(timeout)
            self._start_bus(timeout)
        except BaseException:
            self.stop()
            raise

    def _start_xvfb(self, timeout):
        # -displayfd picks a free display itself: no race with other tests.
        # -noreset: the tools that look at the windows connect and go again,
        # and a server that resets when its last client goes refuses
        # whoever connects meanwhile (a tonvik starting).
        read_end, write_end = os.pipe()
        with open(os.path.join(self.log_dir, "xvfb.log"), "wb") as log:
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset", "-screen", "0",
                 "1280x1024x24"],
                pass_fds=(write_end,), stdout=log, stderr=log, stdin=subprocess.DEVNULL, env=self.env)
        os.close(write_end)
        try:
            self.display = ":" + _read_lines_from(read_end, 1, "Xvfb", timeout)[0]
        finally:
            os.close(read_end)

    def _start_bus(self, timeout):
        # --fork, before the driver becomes a subreaper: the daemon and the
        # accessibility bus it starts on demand are then init's, not ours,
        # and stay out of the scan for what Tonvik leaves behind.
        read_end, write_end = os.pipe()
        # The accessibility bus inherits this: the test's home.
        env = dict(self.env, DISPLAY=self.display)
        # Both reports on standard output: a forking daemon closes other fds.
        with open(os.path.join(self.log_dir, "dbus.log"), "wb") as log:
            subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                           stdout=write_end, stderr=log, stdin=subprocess.DEVNULL, env=env, check=True,
                           timeout=timeout)
        os.close(write_end)
        try:
            address, pid = _read_lines_from(read_end, 2, "dbus-daemon", timeout)
            self.bus_address, self.bus_pid = address, int(pid)
        finally:
            os.close(read_end)

    def own_pids(self):
        return {self.xvfb.pid} if self.xvfb else set()

    def stop(self):
        if self.bus_pid:
            try:
                os.kill(self.bus_pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        if self.xvfb and self.xvfb.poll() is None:
            self.xvfb.terminate()
            try:
                self.xvfb.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
                self.xvfb.wait()


def _status(pid):
    """(name, parent pid, state) of a live process, or None."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            stat = f.read()
    except OSError:
        return None
    # The name is in parentheses and may itself hold blanks or parentheses.
    name = stat[stat.index("(") + 1:stat.rindex(")")]
    fields = stat[stat.rindex(")") + 2:].split()
    return name, int(fields[1]), fields[0]


def _command_line(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return f.read().replace(b"\0", b" ").decode(errors="replace").strip()
    except OSError:
        return ""


def descendants(root, exclude_subtrees=()):
    """Live (not zombie) processes below root as {pid: command line},
    leaving out the subtrees under the pids in exclude_subtrees."""
    names, parents, states = {}, {}, {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            status = _status(int(entry))
            if status:
                names[int(entry)], parents[int(entry)], states[int(entry)] = status
    found = {}
    for pid in parents:
        p = pid
        while p in parents and p != root and p not in exclude_subtrees and p > 1:
            p = parents[p]
        if p == root and pid != root and states[pid] != "Z":
            found[pid] = _command_line(pid) or f"[{names[pid]}]"
    return found


def reap_adopted(known_children):
    """Collects the exit of orphans adopted as subreaper, so they do not
    linger as zombies; the driver's own children are left to their Popen."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        pid = int(entry)
        status = _status(pid)
        if status and status[1] == os.getpid() and status[2] == "Z" and pid not in known_children:
            try:
                os.waitpid(pid, os.WNOHANG)
            except ChildProcessError:
                pass


def kill_all(pids):
    for pid in pids:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
