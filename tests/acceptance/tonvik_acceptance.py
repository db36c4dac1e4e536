#!/usr/bin/python3
# Tonvik accepted as a user meets it: the built program started in an empty
# directory on a virtual display, driven only through what a screen reader
# sees (AT-SPI) and a user's clicks and keys (xdotool): first-run settings,
# two WAVs encoded, a disc image scanned, grabbed and encoded with its
# CD-Text titles, and an exit that leaves no process behind.
#   tonvik_acceptance.py --tonvik build/bin/tonvik --make-disc-images build/bin/make_disc_images
import argparse
import os
import shutil
import subprocess
import sys
import signal
import tempfile
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
try:
    import desktop
    import media_files
    import screen_reader as sr
except ImportError as missing:
    sys.exit(f"tonvik_acceptance: {missing}; scripts/install-deps installs python3-pyatspi and python3-mutagen")

MAIN = "Tonvik   -  v0.55 alpha"
SETTINGS = "Settings"
CD_IDLE = "CD Leeching"
EXIT_QUESTION = "Are you sure you want to end encoding and exit?"
BUDGET_SECONDS = 540      # CTest ends the test at 600 s: report before that
LONG_WORK_SECONDS = 300   # real encodes and grabs on a loaded two-core machine
MP3_SECONDS_SLACK = 0.1   # the encoder's padding, a few frames of 26 ms


class Scenario:
    def __init__(self, args, work):
        self.tonvik_binary = os.path.realpath(args.tonvik)
        self.tools_dir = os.path.dirname(self.tonvik_binary) + "/"
        self.make_disc_images = args.make_disc_images
        self.dirs = {d: os.path.join(work, d) for d in ("start", "home", "mp3", "tmp", "disc", "runtime", "logs")}
        for path in self.dirs.values():
            os.makedirs(path, mode=0o700)
        self.step = "setting up"
        self.env = {
            # /usr/bin and /bin only: the encoder and the grabber must be
            # found beside tonvik, not on PATH.
            "PATH": "/usr/bin:/bin",
            "HOME": self.dirs["home"],
            "TMPDIR": self.dirs["tmp"],
            "XDG_RUNTIME_DIR": self.dirs["runtime"],
            "LANG": "C.UTF-8",
        }
        self.budget = sr.Budget(BUDGET_SECONDS)
        self.desktop = None
        self.tonvik = None
        self.reader = None
        self.cue = None

    # ---- helpers

    def dir(self, key):
        return self.dirs[key] + "/"

    def fail(self, message):
        raise sr.StepFailure(message)

    def check(self, condition, message):
        if not condition:
            self.fail(message)

    def click(self, window_name, role_name, control_name=None, label=None, timeout=120):
        control = self.reader.wait_control(window_name, role_name, control_name, label, timeout)
        self.reader.wait_for(f"{role_name} {control_name or label!r} to be enabled", lambda: sr.enabled(control), timeout)
        self.reader.click(control, control_name or label)
        return control

    def choose_in_file_dialog(self, title, field_label, typed):
        """Types into a Qt file dialog's name field and confirms with Enter."""
        self.reader.wait_window(title)
        field = self.reader.wait_control(title, "text", field_label)
        self.reader.type_into(field, typed, f"the {field_label!r} field of {title!r}")
        self.reader.key("Return")
        self.reader.wait_for(f"{title!r} to close", lambda: not self.reader.window(title))

    def open_menu_item(self, menu, item):
        self.click(MAIN, "menu item", menu)
        self.click(MAIN, "menu item", item)

    def field_text(self, window_name, field_name):
        return sr.text(self.reader.wait_control(window_name, "text", field_name))

    def wait_field(self, window_name, field_name, expected):
        self.reader.wait_for(lambda: f"{field_name!r} to show {expected!r}, it shows "
                             f"{self.field_text(window_name, field_name)!r}",
                             lambda: self.field_text(window_name, field_name) == expected)

    def encoding_list(self):
        entries = self.reader.wait_control(MAIN, "list", "Encoding list")
        return [sr.name(item) for item in sr.children(entries) if sr.role(item) == "list item"]

    def main_idle(self):
        return sr.enabled(self.reader.wait_control(MAIN, "push button", "Run"))

    def wait_encoded(self, mp3s):
        """Until every MP3 is there, the list is empty and Run is back."""
        self.reader.wait_for(
            lambda: f"{[os.path.basename(m) for m in mp3s]} with the list empty and Run enabled; "
                    f"the output directory holds {sorted(os.listdir(self.dirs['mp3']))}, "
                    f"the list {self.encoding_list()}",
            lambda: all(os.path.exists(m) for m in mp3s) and not self.encoding_list() and self.main_idle(),
            LONG_WORK_SECONDS)

    def check_mp3(self, path, seconds, title=None):
        played = media_files.mp3_seconds(path)
        self.check(abs(played - seconds) <= MP3_SECONDS_SLACK,
                   f"{path} plays {played:.3f} s, its source {seconds:.3f} s")
        if title is not None:
            found = media_files.mp3_title(path)
            self.check(found == title, f"{path} has the ID3 title {found!r}, the disc's CD-Text says {title!r}")

    # ---- the steps

    def start(self):
        self.desktop = desktop.Desktop(self.dirs["logs"], self.env)
        self.env.update(DISPLAY=self.desktop.display, DBUS_SESSION_BUS_ADDRESS=self.desktop.bus_address,
                        QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        # The driver's own AT-SPI connection, made on first use, goes
        # through the same bus.
        os.environ.update(DISPLAY=self.desktop.display, DBUS_SESSION_BUS_ADDRESS=self.desktop.bus_address)
        desktop.become_subreaper()
        with open(os.path.join(self.dirs["logs"], "tonvik.log"), "wb") as log:
            self.tonvik = subprocess.Popen([self.tonvik_binary], cwd=self.dirs["start"], env=self.env,
                                           stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)
        self.reader = sr.ScreenReader(self.tonvik.pid, self.desktop.display, self.budget)

    def first_run_settings(self):
        self.reader.wait_window(SETTINGS)
        self.check(not self.reader.window(MAIN), "the main window shows together with the first-run settings")
        # The first run opens on "Paths", with the bundled programs beside tonvik.
        self.reader.wait_control(SETTINGS, "text", "OutPut:")
        for field, expected in (("OS/2 L3Enc directory:", "l3enc"), ("Leech:", self.tools_dir),
                                ("OutPut:", self.dir("home")), ("Temp:", self.dir("tmp"))):
            self.wait_field(SETTINGS, field, expected)
        self.click(SETTINGS, "push button", "Choose OutPut")
        self.choose_in_file_dialog("Set OutPut directory", "Directory:", self.dirs["mp3"])
        self.wait_field(SETTINGS, "OutPut:", self.dir("mp3"))
        self.click(SETTINGS, "push button", "Save")
        ini = self.dir("start") + "tonvik.ini"
        self.reader.wait_for(f"{ini} to be written", lambda: os.path.exists(ini))
        self.reader.wait_window(MAIN)
        self.check(not self.reader.window(SETTINGS), "the settings dialog stays open beside the main window")
        with open(ini, newline="") as f:
            lines = f.read().split("\r\n")
        for expected in (self.dir("mp3"), self.tools_dir):
            self.check(expected in lines, f"tonvik.ini lacks the line {expected!r}: {lines}")

    def encode_two_wavs(self):
        names = ("first song.wav", "second.wav")
        for hertz, wav in zip((440, 660), names):
            media_files.write_tone_wav(self.dir("start") + wav, 1.0, hertz)
        self.open_menu_item("File", "Add File On List")
        # The dialog opens where the last file dialog was (Qt remembers it):
        # the user first types the directory, which Enter opens.
        title = "Select a file"
        self.reader.wait_window(title)
        field = self.reader.wait_control(title, "text", "File name:")
        self.reader.type_into(field, self.dirs["start"], f"the 'File name:' field of {title!r}")
        self.reader.key("Return")
        self.reader.wait_control(title, "combo box", self.dirs["start"])
        self.choose_in_file_dialog(title, "File name:", " ".join(f'"{n}"' for n in names))
        wanted = [self.dir("start") + n for n in names]
        self.reader.wait_for(lambda: f"the encoding list to hold {wanted}, it holds {self.encoding_list()}",
                             lambda: self.encoding_list() == wanted)
        riff = self.click(MAIN, "check box", "MS RIFF input")
        self.reader.wait_for("'MS RIFF input' to be checked", lambda: sr.checked(riff))
        self.click(MAIN, "push button", "Run")
        mp3s = [self.dir("mp3") + n[:-4] + ".mp3" for n in names]
        self.wait_encoded(mp3s)
        for mp3, wav in zip(mp3s, wanted):
            self.check_mp3(mp3, 1.0)
            self.check(os.path.exists(wav), f"{wav} is gone although 'Erase Files after Encoding' is off")

    def session_window_while_encoding(self):
        name = "long song.wav"
        media_files.write_long_wav(self.dir("start") + name, 600)
        self.open_menu_item("File", "Add File On List")
        self.choose_in_file_dialog("Select a file", "File name:", f'"{name}"')
        self.click(MAIN, "push button", "Run")
        # The encoder's console, as a screen reader finds it: a window named
        # after the session, its text the encoder's percentage line.
        caption = "Compressing file: " + name
        console = self.reader.wait_control(caption, "text", "Console output", timeout=LONG_WORK_SECONDS)
        self.reader.wait_for(lambda: f"l3enc's percentage line in {caption!r}; it reads {sr.text(console)!r}",
                             lambda: "%" in (sr.text(console) or ""),
                             LONG_WORK_SECONDS)
        mp3 = self.dir("mp3") + name[:-4] + ".mp3"
        self.wait_encoded([mp3])
        self.check_mp3(mp3, 600)
        self.reader.wait_for(f"the session window {caption!r} to close with the run",
                             lambda: not self.reader.window(caption))

    def choose_disc_image(self):
        subprocess.run([self.make_disc_images, self.dirs["disc"], "tones"], check=True, timeout=120)
        cue = self.dir("disc") + "tones.cue"
        self.open_menu_item("Settings", "General")
        self.reader.wait_window(SETTINGS)
        self.click(SETTINGS, "combo box", label="CD drive letter:")
        self.click(SETTINGS, "list item", "Disc image file...")
        self.choose_in_file_dialog("Choose a disc image to read as the CD drive", "File name:", cue)
        self.reader.wait_control(SETTINGS, "combo box", cue)
        self.click(SETTINGS, "push button", "Use Now")
        self.reader.wait_for("the settings dialog to close", lambda: not self.reader.window(SETTINGS))
        with open(self.dir("start") + "tonvik.ini") as f:
            self.check(cue not in f.read(), "'Use Now' wrote the disc image into tonvik.ini")
        self.cue = cue

    def grab_and_encode_disc(self):
        cue = self.cue
        tracks = media_files.cue_tracks(cue, os.path.getsize(cue[:-4] + ".bin"))
        self.click(MAIN, "push button", "Open CD")
        self.reader.wait_window(CD_IDLE)
        self.click(CD_IDLE, "push button", "Scan")
        listing = self.reader.wait_control(CD_IDLE, "list", "Disc listing")

        def rows():
            return [sr.name(row) for row in sr.children(listing)]

        scan = self.reader.wait_control(CD_IDLE, "push button", "Scan")
        # Six lines about the disc, then one a track.
        self.reader.wait_for(lambda: f"a listing of {len(tracks)} tracks with Scan enabled again; it shows {rows()}",
                             lambda: len(rows()) == 6 + len(tracks) and sr.enabled(scan), LONG_WORK_SECONDS)
        self.check(any(cue in row for row in rows()), f"the listing does not name the image {cue}: {rows()}")
        for choice in ("All Tracks", "Add To Encoding List"):
            button = self.click(CD_IDLE, "radio button", choice)
            self.reader.wait_for(f"{choice!r} to be checked", lambda: sr.checked(button))
        self.click(CD_IDLE, "push button", "Leech")
        grabbed = [self.dir("tmp") + f"Track_{n:02}.wav" for n in range(1, len(tracks) + 1)]
        # The caption reads "CD Leeching" again once the last track is in.
        self.reader.wait_for(
            lambda: f"the grabbed tracks {grabbed} on the encoding list and the CD window idle; "
                    f"the list holds {self.encoding_list()}",
            lambda: self.encoding_list() == grabbed and self.reader.window(CD_IDLE) and sr.enabled(scan),
            LONG_WORK_SECONDS)
        self.click(MAIN, "push button", "Run")
        mp3s = [self.dir("mp3") + f"Track_{n:02}.mp3" for n in range(1, len(tracks) + 1)]
        self.wait_encoded(mp3s)
        for mp3, (title, seconds) in zip(mp3s, tracks):
            self.check_mp3(mp3, seconds, title)

    def exit_with_nothing_left(self):
        self.click(MAIN, "push button", "Exit")
        question = self.reader.wait_for(f"the question {EXIT_QUESTION!r}", self.exit_question, box_expected=True)
        self.reader.click(sr.find(question, "push button", "Yes"), "Yes")
        try:
            code = self.tonvik.wait(timeout=self.budget.cut(120))
        except subprocess.TimeoutExpired:
            self.fail("tonvik still runs after 'Yes' to the exit question")
        self.check(code == 0, f"tonvik exited with {code}")
        self.reader.wait_for(lambda: f"every process Tonvik started to end; left: {self.leftovers()}",
                             lambda: not self.leftovers(), 60)

    def exit_question(self):
        for win in self.reader.windows():
            if sr.role(win) == "alert" and sr.showing(win) and sr.find(win, "label", EXIT_QUESTION):
                return win
        return None

    def leftovers(self):
        desktop.reap_adopted({self.tonvik.pid} | self.desktop.own_pids())
        return desktop.descendants(os.getpid(), self.desktop.own_pids())

    # ---- the run

    def run(self):
        steps = (
            ("0. tonvik started on a virtual display", self.start),
            ("1. first run: the settings dialog, then the main window", self.first_run_settings),
            ("2. two WAVs added through the file dialog and encoded", self.encode_two_wavs),
            ("2. a long WAV encoded, its console read in its session window", self.session_window_while_encoding),
            ("3. a disc image chosen as the CD drive", self.choose_disc_image),
            ("3. the disc image scanned, every track grabbed and encoded", self.grab_and_encode_disc),
            ("4. Exit and 'Yes': nothing of ours left running", self.exit_with_nothing_left),
        )
        for self.step, action in steps:
            print(f"tonvik_acceptance: {self.step}", flush=True)
            action()

    def report_failure(self, error):
        print(f"FAILED in step {self.step!r}: {error}", file=sys.stderr)
        if not isinstance(error, sr.StepFailure):
            traceback.print_exc()
        if self.reader:
            print("---- the program's windows as AT-SPI shows them", file=sys.stderr)
            print(self.reader.dump(), file=sys.stderr)
        for key in ("start", "mp3", "tmp"):
            print(f"---- {self.dirs[key]}: {sorted(os.listdir(self.dirs[key]))}", file=sys.stderr)
        log = os.path.join(self.dirs["logs"], "tonvik.log")
        if os.path.exists(log):
            with open(log, errors="replace") as f:
                print("---- tonvik's output\n" + f.read()[-4000:], file=sys.stderr)

    def clean_up(self):
        if self.tonvik and self.tonvik.poll() is None:
            os.killpg(self.tonvik.pid, signal.SIGKILL)
            self.tonvik.wait()
        if self.desktop:
            desktop.kill_all(desktop.descendants(os.getpid(), self.desktop.own_pids()))
            self.desktop.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--tonvik", required=True)
    parser.add_argument("--make-disc-images", required=True)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="tonvik-acceptance-")
    scenario = Scenario(args, work)
    # Ended from outside (CTest's timeout, Ctrl-C): still take everything down.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("tonvik_acceptance: terminated"))
    passed = False
    try:
        scenario.run()
        passed = True
    except Exception as error:  # every failure is reported the same way
        scenario.report_failure(error)
    finally:
        scenario.clean_up()
    if not passed:
        print(f"tonvik_acceptance: the files are kept in {work}", file=sys.stderr)
        return 1
    shutil.rmtree(work)
    print("tonvik_acceptance: every step passed")
    return 0

if __name__ == "__main__":
    sys.exit(main())
