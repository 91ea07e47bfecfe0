#!/usr/bin/env python3
"""Two real tandem processes under Xvfb and openbox, used through their windows.

The server side ("Ann") listens, the client side ("Bob") connects to 127.0.0.1;
both chat, then each sends the other a file through the offer question and the
real save dialog: Ann's picked in the open dialog, Bob's typed into the path box,
its name holding quotes, which Ann's save dialog must keep as Save is pressed on
the name it proposes. The received files must equal the sent ones byte for byte, and
both programs must still run at the end; then SIGTERM, with an offer question
open, ends each with status 0. While Ann's question is open, Bob's
Connect window must say that it waits for her, in its status line. Each action
answers: Open Folder where nothing opens folders (Bob's xdg-open finds no program)
says so in the transcript, with where the file is; Send File with an empty path
box says "Nothing to send" at the box; a chat line with "\u2713" is marked before it
goes with what the peer will read, and the peer reads "?" for it. What the windows
show is read back from screenshots as text (with tesseract; without it, or
without ImageMagick's import and convert, those checks alone are skipped).

Runs in network and process namespaces of its own (port 4050 is then free and
private, and no process outlives the test). Exit 77 (skipped) when Xvfb, xdotool,
openbox or the namespaces are not to be had.

  e2e.py --tandem build/tandem [--shots DIR [--language LANG]] [--display N] [--workdir DIR]

--shots DIR also saves the pictures for the README and the guide into DIR (it
then sends a larger file, and Bob first tries before Ann listens and is declined
once; at the end Ann offers a run of four files). --language LANG runs both
programs in that language (de, fr, ar) and saves the pictures into DIR/LANG; what
the windows say is then not read back: a status, a transcript or a tooltip is
waited for as the first steady picture of it that differs from the one before.
"""

import argparse
import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
TWIPS_PER_INCH = 1440


class Failure(Exception):
    pass


class Ended(Exception):
    """A signal ended the test: the programs are stopped and their output shown."""


def skip(why):
    """Skips the test with one line saying what it lacks."""
    print(f"SKIP: {why}", flush=True)
    sys.exit(SKIP)


# The Debian package of each program the drivers run.
PACKAGES = {"Xvfb": "xvfb", "xdotool": "xdotool", "openbox": "openbox", "import": "imagemagick",
            "convert": "imagemagick", "avahi-publish": "avahi-utils", "avahi-browse": "avahi-utils",
            "sway": "sway", "swaymsg": "sway", "wtype": "wtype", "grim": "grim", "dbus-daemon": "dbus",
            "dbus-monitor": "dbus", "ip": "iproute2", "unshare": "util-linux"}
NAMESPACE_TOOLS = ["unshare", "ip"]
X11_TOOLS = ["Xvfb", "xdotool", "openbox"]
SHOT_TOOLS = ["import", "convert"]
# The locale each language's run gives the programs.
LOCALES = {"de": "de_DE.UTF-8", "fr": "fr_FR.UTF-8", "ar": "ar_EG.UTF-8"}


def need_tools(tools):
    """Skips, naming the programs and their packages, unless every tool is there."""
    missing = [tool for tool in tools if not shutil.which(tool)]
    if missing:
        packages = " ".join(dict.fromkeys(PACKAGES.get(tool, tool) for tool in missing))
        skip(f"needs {', '.join(missing)} (Debian packages {packages}; scripts/test.sh installs them as root)")


def run(session, args, work, keep=False):
    """Runs session(args, work); on a failure prints the programs' own output.
    Returns the exit status of the test."""
    try:
        session(args, work)
    except (Failure, Ended) as failure:
        print(f"FAILED: {failure}")
        for name in ("ann", "bob"):
            log = os.path.join(work, name, "log.txt")
            if os.path.exists(log):
                print(f"--- output of {name}'s program:\n" + open(log).read())
        return 1
    finally:
        if not keep:
            shutil.rmtree(work, ignore_errors=True)
    print("PASSED")
    return 0


# The namespaces every end-to-end test runs in: a network of its own (port 4050 is
# free and private), and processes of its own, whose first process is the test.
# When that one ends, on whatever path, the kernel ends every process left in
# there, daemons and processes of other users too; --kill-child ends it when
# whoever started it goes (CTest kills the test at its timeout).
NAMESPACES = ["-n", "-m", "--propagation", "private", "--pid", "--fork", "--kill-child", "--mount-proc"]


def enter_namespace(argv, script=__file__, own_user=False):
    """Re-runs script with argv in namespaces of its own, lo up, unless this is
    that run already. Without root they sit in a user namespace; own_user then
    gives back the user's own id inside (sway will not run as root, not even a
    mapped one)."""
    if os.environ.get("TANDEM_E2E_NETNS") == "1":
        held_by_parent()
        return
    need_tools(NAMESPACE_TOOLS)
    base = ["unshare"] + ([] if os.geteuid() == 0 else ["-r"]) + NAMESPACES
    probe = subprocess.run(base + ["true"], capture_output=True)
    if probe.returncode != 0:
        skip("cannot make network, mount and process namespaces here (run as root): "
             + probe.stderr.decode(errors="replace").strip())
    inner = [sys.executable, os.path.abspath(script)] + argv
    if own_user and os.geteuid() != 0:
        command = base + ["sh", "-c", 'gid="$1"; shift; ip link set lo up && exec unshare --map-user="$0" '
                          '--map-group="$gid" "$@"', str(os.getuid()), str(os.getgid())] + inner
    else:
        command = base + ["sh", "-c", 'ip link set lo up && exec "$@"', "sh"] + inner
    sys.stdout.flush()
    # exec, not a child: a timeout's kill must reach unshare itself.
    os.execvpe("unshare", command, dict(os.environ, TANDEM_E2E_NETNS="1"))


def held_by_parent():
    """Ends this process with the one that started it (a user namespace in between
    may have cleared --kill-child's hold), and turns SIGTERM, SIGHUP and SIGINT
    into an exception, so that the programs are stopped the usual way and their
    output shown."""
    try:
        ctypes.CDLL(None, use_errno=True).prctl(1, int(signal.SIGKILL))  # PR_SET_PDEATHSIG
    except (OSError, AttributeError):
        pass

    def ended(number, _frame):
        raise Ended(f"ended by {signal.Signals(number).name}")
    for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        signal.signal(number, ended)


def stop_processes(processes):
    """Ends the processes, the last started first; those that linger are killed."""
    for process in reversed(processes):
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


def wait_for(what, condition, timeout=60.0, interval=0.05):
    """Polls condition() until it gives something true, which it returns."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


class Desktop:
    """An Xvfb with openbox, and xdotool to drive it."""

    def __init__(self, display, workdir):
        self.processes = []
        self.workdir = workdir
        if display is None:
            read_end, write_end = os.pipe()
            xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x640x24",
                                     "-nolisten", "tcp", "-wr"],
                                    pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(write_end)
            with os.fdopen(read_end) as pipe:
                number = pipe.readline().strip()
            if not number:
                raise Failure("Xvfb did not start")
            self.display = ":" + number
        else:
            self.display = ":" + str(display).lstrip(":")
            if os.path.exists(f"/tmp/.X{self.display[1:]}-lock"):
                raise Failure(f"display {self.display} is in use: pick another with --display")
            xvfb = subprocess.Popen(["Xvfb", self.display, "-screen", "0", "1024x640x24", "-nolisten", "tcp",
                                     "-wr"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(xvfb)
        self.env = dict(os.environ, DISPLAY=self.display)
        wait_for("the X server", lambda: self.run("getdisplaygeometry", check=False).returncode == 0
                 or xvfb.poll() is not None)
        if xvfb.poll() is not None:
            raise Failure(f"Xvfb on {self.display} ended at once (display in use?)")
        # openbox is up once it answers for the desktops it manages. On a loaded
        # machine it has been seen to end while it set itself up: it is started
        # again then, and what it said is kept for the failure's message.
        log_path = os.path.join(workdir, "openbox.log")
        starts = []

        def openbox_up():
            if self.run("get_num_desktops", check=False).returncode == 0:
                return True
            if not starts or (starts[-1].poll() is not None and len(starts) < 4):
                with open(log_path, "a") as log:
                    starts.append(subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                                   stderr=log))
                self.processes.append(starts[-1])
            return False

        try:
            wait_for("openbox", openbox_up)
        except Failure:
            with open(log_path) as log:
                said = log.read().strip()
            raise Failure(f"openbox did not come up after {len(starts)} starts: {said or 'it said nothing'}")

    def run(self, *args, check=True):
        result = subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True, text=True)
        if check and result.returncode != 0:
            raise Failure(f"xdotool {' '.join(map(str, args))} failed: {result.stderr.strip()}")
        return result

    def windows(self, pid, name=None):
        args = ["search", "--all", "--onlyvisible", "--pid", pid]
        args += ["--name", name] if name else ["--name", ""]
        result = self.run(*args, check=False)
        return [int(line) for line in result.stdout.split()]

    def window(self, pid, name, timeout=60.0):
        return wait_for(f"a window {name!r} of process {pid}",
                        lambda: (self.windows(pid, name) or [None])[0], timeout)

    def geometry(self, window):
        out = self.run("getwindowgeometry", "--shell", window).stdout
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def activate(self, window):
        self.run("windowactivate", "--sync", window)

    def click(self, window, x, y):
        self.activate(window)
        self.run("mousemove", "--window", window, x, y, "click", "1")

    def type(self, text):
        self.run("type", "--delay", "15", text)

    def key(self, *keys):
        self.run("key", "--delay", "30", *keys)

    def move(self, window, x, y):
        self.run("windowmove", "--sync", window, x, y)

    def wait_urgent(self, window, what):
        """Waits until the window manager marks window as demanding attention
        (without xprop, from x11-utils, nothing is checked)."""
        if not shutil.which("xprop"):
            return

        def urgent():
            state = subprocess.run(["xprop", "-id", str(window), "_NET_WM_STATE"], env=self.env,
                                   capture_output=True, text=True).stdout
            return "_NET_WM_STATE_DEMANDS_ATTENTION" in state
        wait_for(f"{what} to demand attention", urgent, timeout=30)
        print(f"{what} demands attention")

    def shot(self, path, windows, margin=(10, 40, 10, 10)):
        """Saves the part of the screen that holds the given windows and their frames
        (and what stands over them, a tooltip too)."""
        boxes = [self.geometry(w) for w in windows]
        left = max(0, min(x for x, _, _, _ in boxes) - margin[0])
        top = max(0, min(y for _, y, _, _ in boxes) - margin[1])
        right = max(x + w for x, _, w, _ in boxes) + margin[2]
        bottom = max(y + h for _, y, _, h in boxes) + margin[3]
        whole = os.path.join(self.workdir, "screen.png")
        subprocess.run(["import", "-window", "root", whole], env=self.env, check=True)
        subprocess.run(["convert", whole, "-crop", f"{right - left}x{bottom - top}+{left}+{top}", "+repage",
                        path], check=True)
        if os.path.dirname(path) != self.workdir:
            print(f"screenshot {path}")

    def shows(self, what, expected, take, timeout=20.0):
        """Waits until the picture that take(path) saves, read back by OCR, holds each
        of expected (blanks and line breaks as one blank each, curly quotes straight).
        Without tesseract, ImageMagick's import or convert, nothing is checked."""
        missing = [tool for tool in ["import", "convert", "tesseract"] if not shutil.which(tool)]
        if missing:
            print(f"not read back from the screen ({', '.join(missing)} missing): {what} {expected!r}")
            return
        shot = os.path.join(self.workdir, "read.png")
        large = os.path.join(self.workdir, "read-large.png")
        seen = [""]

        def read():
            take(shot)
            # Small screen text reads better larger, in grey.
            subprocess.run(["convert", shot, "-colorspace", "Gray", "-resize", "400%", large], check=True)
            text = subprocess.run(["tesseract", large, "-", "--psm", "6"], capture_output=True, text=True).stdout
            seen[0] = " ".join(text.translate(str.maketrans("\u201c\u201d\u201e\u2018\u2019", "\"\"\"''")).split())
            return all(part in seen[0] for part in expected)
        try:
            wait_for(f"{what} to show {expected!r}", read, timeout=timeout, interval=0.2)
        except Failure:
            raise Failure(f"{what} shows {seen[0]!r}, not {expected!r}")
        print(f"{what} shows {expected!r} (read back from a screenshot)")

    def close(self):
        stop_processes(self.processes)


class Tandem:
    """One running program and the places of its controls (in twips, as laid out)."""

    # Centres of the controls that are clicked, from their left, top, width and height.
    CONNECT = {
        "cmdServer": (0 + 120 + 975 // 2, 240 + 375 // 2),   # inside Frame1 at 0, 0
        "cmdClient": (1320 + 975 // 2, 240 + 375 // 2),
        "txtIP": (120 + 2175 // 2, 840 + 285 // 2),
        "txtName": (120 + 2175 // 2, 1200 + 285 // 2),
        "cmdConnect": (720 + 975 // 2, 1920 + 375 // 2),
    }
    PEER = {
        "txtSend": (120 + 3855 // 2, 3240 + 285 // 2),
        "cmdSelect": (120 + 1215 // 2, 3720 + 495 // 2),
        "cmdSend": (1440 + 1215 // 2, 3720 + 495 // 2),
        "cmdOpenFolder": (2760 + 1215 // 2, 3720 + 495 // 2),
        "txtFile": (120 + 4695 // 2, 4320 + 285 // 2),
    }
    CONNECT_WIDTH = 2415
    PEER_WIDTH = 5385
    # Languages written from the right, whose windows are mirrored.
    RIGHT_TO_LEFT = {"ar", "he"}

    def __init__(self, desktop, binary, nick, home, programs=None, language=None):
        """programs: a folder searched before PATH (for the programs it starts);
        language: the one the program speaks (English without)."""
        self.desktop = desktop
        self.nick = nick
        self.language = language
        os.makedirs(home, exist_ok=True)
        env = dict(desktop.env, HOME=home, XDG_RUNTIME_DIR=home, QT_QPA_PLATFORM="xcb")
        if language:
            # The keyboard as in the English run: under a locale that is not
            # installed, a letter xdotool types through a borrowed key gets lost.
            env.update(LANGUAGE=language, LANG=LOCALES[language], LC_CTYPE="C.UTF-8")
            env.pop("LC_ALL", None)
            env.pop("LC_MESSAGES", None)
        if programs:
            env["PATH"] = programs + os.pathsep + env.get("PATH", os.defpath)
        env.pop("QT_QPA_PLATFORM_PLUGIN_PATH", None)
        self.log = open(os.path.join(home, "log.txt"), "w")
        self.process = subprocess.Popen([binary], env=env, cwd=home, stdout=self.log, stderr=subprocess.STDOUT)
        self.pid = self.process.pid
        # In another language the title is another word; the window is still the
        # program's only one.
        self.connect_window = desktop.window(self.pid, "" if language else "^Connect$")
        # Pixels per twip, from the window's width, whatever the DPI.
        self.scale = desktop.geometry(self.connect_window)[2] / self.CONNECT_WIDTH
        self.peer_window = None
        # In a language run: the pictures of the status line and of the Peer
        # window seen so far, so that a change is told from what was there.
        self.seen = {"status": [self.status_picture()] if language else [], "peer": []}

    def at(self, twips):
        return round(twips[0] * self.scale), round(twips[1] * self.scale)

    def click(self, window, places, name):
        x, y = places[name]
        if self.language in self.RIGHT_TO_LEFT:
            # As far from the right edge as it stands from the left in English.
            x = (self.CONNECT_WIDTH if places is self.CONNECT else self.PEER_WIDTH) - x
        self.desktop.click(window, *self.at((x, y)))

    def type_into(self, window, places, name, text):
        self.click(window, places, name)
        self.desktop.key("ctrl+a")
        self.desktop.type(text)

    def welcome(self):
        title = "^Welcome \\[" + re.escape(self.nick) + "\\]$"
        if self.language:
            title = "\\[" + re.escape(self.nick) + "\\]"
        self.peer_window = self.desktop.window(self.pid, title)
        return self.peer_window

    def alive(self):
        return self.process.poll() is None

    def status_read_back(self, expected):
        """Waits until the Connect window, read back from the screen, holds expected;
        in a language run, until its status line shows something new."""
        if self.language:
            self.changed(f"{self.nick}'s status line ({expected!r} in English)", "status", self.status_picture)
            return
        self.desktop.shows(f"{self.nick}'s Connect window", [expected], lambda path: subprocess.run(
            ["import", "-window", str(self.connect_window), path], env=self.desktop.env, check=True))

    def peer_shows(self, what, expected, below=0, right=0, timeout=20.0):
        """Waits until the Peer window, and below and right of it what stands over the
        screen (a tooltip), read back from the screen, holds each of expected; in a
        language run, until that picture shows something new (see look_at_peer)."""
        if self.language:
            if below or right:
                # A tooltip: a window of its own, which the picture must hold.
                self.new_window({self.peer_window}, f"the tooltip of {what}")
            self.changed(f"{what} ({expected!r} in English)", "peer", lambda: self.peer_picture(below, right))
            return
        self.desktop.shows(what, expected, lambda path: self.desktop.shot(
            path, [self.peer_window], margin=(0, 0, right, below)), timeout=timeout)

    def look_at_peer(self, below=0, right=0):
        """In a language run, notes what the Peer window shows before an action whose
        answer peer_shows then waits for."""
        if self.language:
            self.seen["peer"].append(self.peer_picture(below, right))

    def pixels(self, take, hidden=()):
        """The picture take(path) saves, as raw pixels, the rectangles hidden blacked out."""
        path = os.path.join(self.desktop.workdir, f"look-{self.nick}.png")
        take(path)
        blacked = [arg for left, top, right, bottom in hidden
                   for arg in ("-draw", f"rectangle {left},{top},{right},{bottom}")]
        return subprocess.run(["convert", path, "-fill", "black", *blacked, "rgb:-"], capture_output=True,
                              check=True).stdout

    def status_picture(self):
        """The Connect window's status line, below its default client area."""
        _, _, width, height = self.desktop.geometry(self.connect_window)
        top = round(2385 * self.scale)
        return self.pixels(lambda path: subprocess.run(
            ["import", "-window", str(self.connect_window), "-crop", f"{width}x{height - top}+0+{top}", "+repage",
             path], env=self.desktop.env, check=True))

    def peer_picture(self, below=0, right=0):
        """The Peer window and what stands over it, its two line edits (whose cursor
        blinks) left out."""
        x, y, _, _ = self.desktop.geometry(self.peer_window)
        # The shot's margin above the window holds the frame's title bar.
        left, top = max(0, x - 10), max(0, y - 40)
        hidden = []
        for name, width in (("txtSend", 3855), ("txtFile", 4695)):
            centre_x, centre_y = self.at(self.PEER[name])
            half_width, half_height = round(width * self.scale / 2), round(285 * self.scale / 2)
            hidden.append((x + centre_x - half_width - left, y + centre_y - half_height - top,
                           x + centre_x + half_width - left, y + centre_y + half_height - top))
        return self.pixels(lambda path: self.desktop.shot(path, [self.peer_window], margin=(10, 40, right, below)),
                           hidden)

    def changed(self, what, kind, picture):
        """Waits until picture() is none seen before of its kind, and the same twice
        running (drawn whole), and keeps it as seen."""
        last = [None]

        def steady_and_new():
            now = picture()
            settled = now == last[0] and now not in self.seen[kind]
            last[0] = now
            return settled
        wait_for(f"{what} to change", steady_and_new, timeout=30, interval=0.2)
        self.seen[kind].append(last[0])
        print(f"{what} changed")

    def new_window(self, known, what):
        """The first visible window of this program that is not one of known."""
        def find():
            fresh = [w for w in self.desktop.windows(self.pid) if w not in known]
            return fresh[0] if fresh else None
        return wait_for(f"{what} of {self.nick}", find, timeout=30)

    def gone(self, window, what):
        wait_for(f"{what} of {self.nick} to close", lambda: window not in self.desktop.windows(self.pid))

    def chat(self, line):
        self.type_into(self.peer_window, self.PEER, "txtSend", line)
        self.desktop.key("Return")  # Send Chat is the default button

    def choose_file(self, path):
        """Select File, the file name typed into Qt's file dialog."""
        known = {self.peer_window}
        # Right after a transfer the window may still be disabled for a moment and
        # lose the click: click again until the dialog is there.
        def dialog():
            self.click(self.peer_window, self.PEER, "cmdSelect")
            try:
                return wait_for("the open dialog", lambda: [w for w in self.desktop.windows(self.pid)
                                                            if w not in known], timeout=3)[0]
            except Failure:
                return None
        box = wait_for(f"Select File to open a dialog for {self.nick}", dialog, timeout=60, interval=0)
        self.desktop.activate(box)
        self.desktop.key("ctrl+a")
        self.desktop.type(path)
        self.desktop.key("Return")
        self.gone(box, "the open dialog")

    def type_path(self, path):
        """The file's path typed into the path box, as Select File would fill it."""
        self.type_into(self.peer_window, self.PEER, "txtFile", path)

    def send_file(self):
        self.click(self.peer_window, self.PEER, "cmdSend")

    def accept_peer(self, shot=None):
        """Accept in the question that a peer wants to connect (Decline is the default)."""
        question = self.new_window({self.connect_window}, "the connection question")
        if shot:
            # Clear of the Connect windows.
            self.desktop.move(question, 100, 420)
            self.desktop.shot(shot, [question])
        self.desktop.activate(question)
        # Accept's access key is another letter in another language: Tab from
        # Decline to it.
        self.desktop.key(*(["Tab", "space"] if self.language else ["alt+a"]))
        self.gone(question, "the connection question")

    def take_offer(self, save_as=None):
        """Yes to the offer question, then the name typed into the save dialog; without
        one, Save pressed on the name the dialog proposes."""
        known = {self.peer_window}
        question = self.new_window(known, "the offer question")
        self.desktop.activate(question)
        self.desktop.key("Return")  # Yes is the default button
        self.gone(question, "the offer question")
        box = self.new_window(known, "the save dialog")
        self.desktop.activate(box)
        if save_as is not None:
            self.desktop.key("ctrl+a")
            self.desktop.type(save_as)
        self.desktop.key("Return")
        self.gone(box, "the save dialog")

    def end_by_signal(self):
        """SIGTERM, as a desktop ends a session: the program closes its windows and
        exits with status 0, whatever box is open."""
        self.process.terminate()
        try:
            status = self.process.wait(10)
        except subprocess.TimeoutExpired:
            raise Failure(f"{self.nick}'s program did not end within 10 s of SIGTERM")
        if status != 0:
            raise Failure(f"{self.nick}'s program ended with status {status} on SIGTERM")

    def stop(self):
        if self.alive():
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
        self.log.close()


def make_file(path, size, seed):
    # Deterministic, not compressible, and cheap: a repeating 64 KiB block of an LCG.
    block = bytearray(65536)
    state = seed
    for i in range(len(block)):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        block[i] = state >> 16 & 0xFF
    with open(path, "wb") as out:
        left = size
        while left:
            part = min(left, len(block))
            out.write(block[:part])
            left -= part


def wait_received(sent, received, who):
    size = os.path.getsize(sent)
    wait_for(f"{who} to have all {size} bytes of {os.path.basename(sent)}",
             lambda: os.path.exists(received) and os.path.getsize(received) == size, timeout=120)
    if subprocess.run(["cmp", sent, received]).returncode != 0:
        raise Failure(f"{received} differs from {sent}")
    print(f"{who} received {os.path.basename(sent)}: {size} bytes, equal (cmp)")


def connect_shots(desktop, ann, bob, shots):
    """The Connect window's pictures: Bob tries before Ann listens, gives up, and is
    declined once she does, coming from ::1 (the network she then turns away for a
    while), so that he can come again from 127.0.0.1."""
    bob.click(bob.connect_window, Tandem.CONNECT, "cmdClient")
    bob.type_into(bob.connect_window, Tandem.CONNECT, "txtIP", "127.0.0.1")
    bob.type_into(bob.connect_window, Tandem.CONNECT, "txtName", "Bob")
    desktop.move(bob.connect_window, 60, 60)
    desktop.shot(os.path.join(shots, "connect.png"), [bob.connect_window])
    bob.click(bob.connect_window, Tandem.CONNECT, "cmdConnect")
    bob.status_read_back("connection refused")
    desktop.shot(os.path.join(shots, "connect-trying.png"), [bob.connect_window])
    bob.click(bob.connect_window, Tandem.CONNECT, "cmdConnect")  # Cancel
    bob.status_read_back("Stopped trying")
    desktop.move(bob.connect_window, 700, 300)
    desktop.move(ann.connect_window, 60, 60)
    ann.click(ann.connect_window, Tandem.CONNECT, "cmdServer")
    ann.click(ann.connect_window, Tandem.CONNECT, "cmdConnect")
    ann.status_read_back("Listening on port 4050")
    desktop.shot(os.path.join(shots, "connect-listening.png"), [ann.connect_window])
    bob.type_into(bob.connect_window, Tandem.CONNECT, "txtIP", "::1")
    bob.click(bob.connect_window, Tandem.CONNECT, "cmdConnect")
    question = ann.new_window({ann.connect_window}, "the connection question")
    if bob.language:
        # Unread, it is told from the answer by being there before it.
        bob.status_read_back("Waiting for the server to accept")
    desktop.activate(question)
    desktop.key("Return")  # Decline is the default button
    ann.gone(question, "the connection question")
    bob.status_read_back("declined")
    desktop.shot(os.path.join(shots, "connect-declined.png"), [bob.connect_window])
    bob.type_into(bob.connect_window, Tandem.CONNECT, "txtIP", "127.0.0.1")


def session(args, work):
    desktop = Desktop(args.display, work)
    programs = []
    try:
        ann = Tandem(desktop, args.tandem, "Ann", os.path.join(work, "ann"), language=args.language)
        programs.append(ann)
        # Bob's desktop has no program for folders: its xdg-open says so by status 3.
        no_opener = os.path.join(work, "no-opener")
        os.makedirs(no_opener)
        with open(os.path.join(no_opener, "xdg-open"), "w") as opener:
            opener.write("#!/bin/sh\nexit 3\n")
        os.chmod(os.path.join(no_opener, "xdg-open"), 0o755)
        bob = Tandem(desktop, args.tandem, "Bob", os.path.join(work, "bob"), programs=no_opener,
                     language=args.language)
        programs.append(bob)
        shots = args.shots

        # Ann serves, Bob connects to her.
        ann.type_into(ann.connect_window, Tandem.CONNECT, "txtName", "Ann")
        if shots:
            connect_shots(desktop, ann, bob, shots)
        else:
            ann.click(ann.connect_window, Tandem.CONNECT, "cmdServer")
            ann.click(ann.connect_window, Tandem.CONNECT, "cmdConnect")
            bob.click(bob.connect_window, Tandem.CONNECT, "cmdClient")
            bob.type_into(bob.connect_window, Tandem.CONNECT, "txtIP", "127.0.0.1")
            bob.type_into(bob.connect_window, Tandem.CONNECT, "txtName", "Bob")
        bob.click(bob.connect_window, Tandem.CONNECT, "cmdConnect")
        # While Ann's question is open, Bob's window tells him why nothing happens,
        # in words on the screen; his window stands clear of her question.
        ann.new_window({ann.connect_window}, "the connection question")
        desktop.move(bob.connect_window, 700, 300)
        if not bob.language:  # the same picture as before Ann declined him
            bob.status_read_back("Waiting for the server to accept")
        ann.accept_peer(os.path.join(shots, "question.png") if shots else None)
        print("accepted: Ann let Bob in")
        ann.welcome()
        bob.welcome()
        for program in programs:
            program.gone(program.connect_window, "the Connect window")
        print("connected: 'Welcome [Ann]' and 'Welcome [Bob]' are up, the Connect windows gone")
        desktop.move(ann.peer_window, 20, 60)
        desktop.move(bob.peer_window, 20 + desktop.geometry(ann.peer_window)[2] + 30, 60)

        ann.chat("Hello Bob, here is the report.")
        # Bob's window is not the active one: his program calls him.
        desktop.wait_urgent(bob.peer_window, "Bob's window")
        bob.chat("Thanks, Ann! I'll send you the pictures back.")
        ann.chat("Great.")
        if shots:
            desktop.shot(os.path.join(shots, "chat.png"), [ann.peer_window, bob.peer_window])

        # A file each way. The first is not a whole number of chunks.
        first = os.path.join(work, "ann", "report one.bin")
        make_file(first, (64 * 1024 * 1024 if shots else 2040 * 150) + 17, 1)
        # Qt's file dialogs read a name in quotes as a list of names.
        second = os.path.join(work, "bob", "my file 'single' \"double\".txt")
        make_file(second, 2040 * 40, 2)
        first_got = os.path.join(work, "bob", "received-report.bin")
        # Ann has saved nothing yet: her save dialog proposes her download folder.
        ann_downloads = os.path.join(work, "ann", "Downloads")
        os.makedirs(ann_downloads, exist_ok=True)
        second_got = os.path.join(ann_downloads, os.path.basename(second))

        ann.choose_file(first)
        ann.send_file()
        bob.take_offer(first_got)
        if shots:
            # Mid-way, and after the first tick of the rate meter (once a second).
            started = time.monotonic()
            wait_for("the transfer to be under way",
                     lambda: os.path.exists(first_got) and os.path.getsize(first_got) > os.path.getsize(first) // 3
                     and time.monotonic() - started > 1.5, timeout=120, interval=0.02)
            desktop.shot(os.path.join(shots, "transfer.png"), [ann.peer_window, bob.peer_window])
            desktop.shot(os.path.join(shots, "peer-receiving.png"), [bob.peer_window])
            bob.look_at_peer()
        wait_received(first, first_got, "Bob")

        # Open Folder where nothing opens folders: the transcript says so, and where the file is.
        bob.peer_shows("Bob's window", ["Open Folder"])
        bob.look_at_peer()
        bob.click(bob.peer_window, Tandem.PEER, "cmdOpenFolder")
        bob.peer_shows("Bob's transcript", ["No program to open folders was found here.", "The file is at",
                                            "received-report.bin"])
        # Send File with nothing to send says so at the path box, in a tooltip that
        # reaches past the window.
        bob.look_at_peer(below=60, right=260)
        bob.send_file()
        bob.peer_shows("Bob's path box", ["Nothing to send"], below=60, right=260)
        if shots:
            desktop.shot(os.path.join(shots, "peer-nothing-to-send.png"), [bob.peer_window], margin=(10, 40, 210, 10))

        bob.type_path(second)
        bob.send_file()
        ann.take_offer()
        name = os.path.basename(second)

        def arrived():
            names = os.listdir(ann_downloads)
            strays = [other for other in names if not other.startswith(name)]
            if strays:
                raise Failure(f"Ann's save dialog saved {strays} in place of {name!r}")
            return name in names
        wait_for(f"{name!r} in Ann's download folder", arrived, timeout=120)
        wait_received(second, second_got, "Ann")
        print(f"Ann saved {name!r} under the name her save dialog proposed")

        ann.chat("Got them, thanks.")
        # A letter the connection cannot carry is marked before the line goes, with
        # what the peer will read; and the peer reads just that.
        ann.look_at_peer(below=60, right=100)
        for attempt in range(3):
            ann.type_into(ann.peer_window, Tandem.PEER, "txtSend", "Checked \u2713")
            try:
                ann.peer_shows("Ann's chat box", ['the peer will read "Checked ?"'], below=60, right=100,
                               timeout=10.0)
                break
            except Failure:
                # xdotool types a letter off the keyboard's map by remapping a key for
                # a moment, which a busy X server can miss: the line is typed again.
                if attempt == 2 or ann.language:
                    raise
        if shots:
            # Bob's window out of the picture of Ann's.
            desktop.move(bob.peer_window, 600, 60)
            desktop.shot(os.path.join(shots, "peer-chat-mark.png"), [ann.peer_window], margin=(10, 40, 60, 10))
        bob.look_at_peer()
        desktop.key("Return")
        bob.peer_shows("Bob's transcript", ["Ann: Checked ?"])
        for program in programs:
            if not program.alive():
                raise Failure(f"{program.nick}'s program ended (exit {program.process.returncode})")
            program.welcome()
        print("both programs still run, their Peer windows up")

        # SIGTERM while Bob is asked about an offer and Ann waits for his answer; for
        # the pictures, the second offer of a run of four.
        if shots:
            run_files = [os.path.join(work, "ann", f"photo {number}.jpg") for number in range(1, 5)]
            for number, path in enumerate(run_files):
                make_file(path, 2040 * 30, 10 + number)
            ann.choose_file(" ".join(f'"{path}"' for path in run_files))
            ann.look_at_peer()
            ann.send_file()
            bob.take_offer()
            question = bob.new_window({bob.peer_window}, "the second offer question")
            desktop.move(question, 20, 60 + desktop.geometry(ann.peer_window)[3] + 50)
            ann.peer_shows("Ann's window", ["File 2 of 4"])
            desktop.shot(os.path.join(shots, "peer-file-of-list.png"), [ann.peer_window, question])
        else:
            ann.choose_file(first)
            ann.send_file()
            bob.new_window({bob.peer_window}, "the offer question")
        for program in programs:
            program.end_by_signal()
        print("SIGTERM with the offer question open: both programs ended with status 0")
    finally:
        for program in programs:
            program.stop()
        desktop.close()
    return programs


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tandem", required=True,
                        help="the program to run (or a wrapper that execs it, keeping its process id)")
    parser.add_argument("--shots", help="also save the README's screenshots into this folder")
    parser.add_argument("--language", choices=sorted(LOCALES),
                        help="with --shots: run both programs in this language, the pictures into DIR/LANGUAGE")
    parser.add_argument("--workdir", help="scratch folder to use and keep (default: a new one, removed after)")
    parser.add_argument("--display", default=os.environ.get("TANDEM_E2E_DISPLAY"),
                        help="X display number to use (default: the first free one)")
    args = parser.parse_args()
    args.tandem = os.path.abspath(args.tandem)
    if args.language and not args.shots:
        parser.error("--language needs --shots")
    if args.shots:
        args.shots = os.path.abspath(os.path.join(args.shots, args.language or ""))
        os.makedirs(args.shots, exist_ok=True)

    need_tools(NAMESPACE_TOOLS + X11_TOOLS + (SHOT_TOOLS if args.shots else []))
    enter_namespace(sys.argv[1:])

    if args.workdir:
        work = os.path.abspath(args.workdir)
        os.makedirs(work, exist_ok=True)
    else:
        work = tempfile.mkdtemp(prefix="tandem-e2e-")
    return run(session, args, work, keep=bool(args.workdir))


if __name__ == "__main__":
    sys.exit(main())
