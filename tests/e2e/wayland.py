#!/usr/bin/env python3
"""Two real tandem processes under a headless sway (Wayland), used by keyboard.

The server side ("Ann") listens, the client side ("Bob") connects to 127.0.0.1;
both chat, then each sends the other a file through the real file dialogs and the
offer question. The received files must equal the sent ones byte for byte. On the
way it checks what Wayland gives: the app id and titles of the windows as sway
sees them (swaymsg -t get_tree), a chat line calling the other user through a
desktop notification with its urgency and desktop-entry hints (watched with
dbus-monitor on a session bus of the test's own), and no window marked urgent by
a trick, as nothing on Wayland lets a program set that itself.

sway refuses to run as root: as root the test runs everything but the namespace
as the user tandem-e2e (made when missing). Keys come from wtype, one process per
step, while one more wtype holds a virtual keyboard open for the whole run, so the
seat never loses its keyboard between the steps. grim takes the screenshots.

Runs in network and process namespaces of its own (port 4050 is then free and
private, and no process outlives the test, whichever user runs it). Exit 77
(skipped) when sway, wtype, grim, dbus or Qt's Wayland plugin are missing.

  wayland.py --tandem build/tandem [--shots DIR] [--workdir DIR]
"""

import argparse
import glob
import json
import os
import pwd
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e  # noqa: E402
from e2e import Ended, Failure, make_file, skip, stop_processes, wait_for, wait_received  # noqa: E402

APP_ID = "org.tandem.Tandem"
USER = "tandem-e2e"
BUS_CONFIG = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "desktop", "private-bus.conf")
TOOLS = ["sway", "swaymsg", "wtype", "grim", "dbus-daemon", "dbus-monitor"]


def test_user():
    """The (uid, gid) that runs sway and the programs: ours, or as root a system
    user of the test's own."""
    if os.geteuid() != 0:
        return os.getuid(), os.getgid()
    try:
        entry = pwd.getpwnam(USER)
    except KeyError:
        subprocess.run(["useradd", "--system", "--no-create-home", "--home-dir", "/nonexistent",
                        "--shell", "/usr/sbin/nologin", USER], check=True)
        entry = pwd.getpwnam(USER)
    return entry.pw_uid, entry.pw_gid


class Sway:
    """A headless sway with its own runtime folder and session bus, swaymsg to ask
    it, wtype to type into the focused window and grim to take pictures."""

    def __init__(self, work, uid, gid, bus_config):
        self.work = work
        self.uid, self.gid = uid, gid
        self.processes = []
        self.runtime = os.path.join(work, "runtime")
        os.makedirs(self.runtime, mode=0o700, exist_ok=True)
        self.own(self.runtime)
        config = os.path.join(work, "sway.config")
        with open(config, "w") as out:
            out.write("output HEADLESS-1 resolution 1280x800 position 0 0\n"
                      "default_border normal\n"
                      "focus_follows_mouse no\n")
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": work, "LANG": "C.UTF-8",
                    "XDG_RUNTIME_DIR": self.runtime}
        log = open(os.path.join(work, "sway.log"), "w")
        sway_env = dict(self.env, WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman")
        self.sway = self.start(["sway", "--config", config], env=sway_env, stdout=log, stderr=subprocess.STDOUT)

        def sockets():
            if self.sway.poll() is not None:
                raise Failure("sway ended at once; its log:\n" + open(os.path.join(work, "sway.log")).read())
            ipc = glob.glob(os.path.join(self.runtime, "sway-ipc.*.sock"))
            display = [p for p in glob.glob(os.path.join(self.runtime, "wayland-*")) if not p.endswith(".lock")]
            return (ipc[0], os.path.basename(display[0])) if ipc and display else None
        ipc, display = wait_for("sway's sockets", sockets, timeout=30)
        self.env.update(SWAYSOCK=ipc, WAYLAND_DISPLAY=display)
        wait_for("sway to answer", lambda: self.msg("-t", "get_version", check=False).returncode == 0, timeout=30)

        # The session bus, with nothing on it that could be started; dbus-monitor
        # writes down every call to the notification service.
        bus = self.start(["dbus-daemon", "--config-file", bus_config, "--nofork", "--print-address=1"],
                         env=self.env, stdout=subprocess.PIPE, text=True)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
        self.monitor_log = os.path.join(work, "notifications.txt")
        self.start(["dbus-monitor", "--address", self.env["DBUS_SESSION_BUS_ADDRESS"],
                    "type='method_call',interface='org.freedesktop.Notifications'"],
                   env=self.env, stdout=open(self.monitor_log, "w"), stderr=subprocess.DEVNULL)
        # The keyboard that stays while the steps' keyboards come and go.
        self.start(["wtype", "-s", "3600000"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for("the held keyboard", lambda: any(i.get("type") == "keyboard" for i in self.inputs()), timeout=30)
        # The monitor is up once it has said it is monitoring (its first signal).
        wait_for("dbus-monitor", lambda: os.path.getsize(self.monitor_log) > 0, timeout=30)

    def own(self, path):
        os.chown(path, self.uid, self.gid)

    def start(self, args, **kwargs):
        if os.geteuid() == 0 and self.uid != 0:
            kwargs.update(user=self.uid, group=self.gid, extra_groups=[])
        process = subprocess.Popen(args, **kwargs)
        self.processes.append(process)
        return process

    def as_user(self, args, check=True):
        kwargs = dict(user=self.uid, group=self.gid, extra_groups=[]) if os.geteuid() == 0 else {}
        result = subprocess.run(args, env=self.env, capture_output=True, text=True, **kwargs)
        if check and result.returncode != 0:
            raise Failure(f"{' '.join(args)} failed: {result.stderr.strip()}")
        return result

    def msg(self, *args, check=True):
        return self.as_user(["swaymsg", *args], check=check)

    def inputs(self):
        # A busy compositor may drop one IPC answer while it sets up a new device:
        # no inputs seen this time, and the wait asks again.
        result = self.msg("-t", "get_inputs", "--raw", check=False)
        return json.loads(result.stdout) if result.returncode == 0 else []

    def views(self):
        """Every window sway shows: id, pid, app_id, name (title), urgent, focused, rect."""
        found = []

        def walk(node):
            if node.get("pid") is not None:
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        walk(json.loads(self.msg("-t", "get_tree", "--raw").stdout))
        return found

    def view(self, pid, title, timeout=60.0):
        pattern = re.compile(title)

        def find():
            return next((v for v in self.views() if v["pid"] == pid and pattern.fullmatch(v.get("name") or "")),
                        None)
        return wait_for(f"a window {title!r} of process {pid}", find, timeout)

    def move(self, view, x, y):
        self.msg(f"[con_id={view['id']}]", "move", "position", str(x), str(y))

    def focus(self, view):
        self.msg(f"[con_id={view['id']}]", "focus")
        wait_for(f"the focus on {view.get('name')!r}",
                 lambda: next((v["focused"] for v in self.views() if v["id"] == view["id"]), False), timeout=30)

    def keys(self, *args):
        """One wtype run: its own keyboard, which goes again at its end."""
        self.as_user(["wtype", *args])

    def type(self, text):
        self.keys("-d", "10", "--", text)

    def key(self, name, *modifiers):
        args = []
        for modifier in modifiers:
            args += ["-M", modifier]
        args += ["-k", name]
        for modifier in reversed(modifiers):
            args += ["-m", modifier]
        self.keys(*args)

    def shot(self, path):
        raw = os.path.join(self.runtime, "shot.png")
        self.as_user(["grim", raw])
        shutil.copyfile(raw, path)
        print(f"screenshot {path}")

    def notifications(self):
        """The Notify calls so far: (summary, body, hints text) each."""
        calls = []
        text = open(self.monitor_log, errors="replace").read()
        for block in re.split(r"\n(?=method call )", text):
            if "member=Notify" not in block.splitlines()[0]:
                continue
            strings = re.findall(r'^\s*string "(.*)"$', block, re.M)
            # app_name, app_icon, summary, body come first; the hints follow.
            if len(strings) >= 4:
                calls.append((strings[2], strings[3], block))
        return calls

    def close(self):
        stop_processes(self.processes)


class Program:
    """One running program under sway, driven by its access keys and tab order."""

    def __init__(self, sway, binary, nick, home):
        self.sway = sway
        self.nick = nick
        self.home = home
        os.makedirs(home, exist_ok=True)
        sway.own(home)
        env = dict(sway.env, HOME=home, QT_QPA_PLATFORM="wayland",
                   # No system bus: the listening side must not announce itself.
                   DBUS_SYSTEM_BUS_ADDRESS="unix:path=/nonexistent/tandem-test-bus")
        self.log = open(os.path.join(home, "log.txt"), "w")
        self.process = sway.start([binary], env=env, cwd=home, stdout=self.log, stderr=subprocess.STDOUT)
        self.pid = self.process.pid
        self.connect_window = sway.view(self.pid, "Connect")
        self.peer_window = None

    def alive(self):
        return self.process.poll() is None

    def welcome(self):
        self.peer_window = self.sway.view(self.pid, r"Welcome \[" + re.escape(self.nick) + r"\]")
        return self.peer_window

    def others(self):
        """This program's windows but its Connect and Peer windows: its dialogs."""
        known = {w["id"] for w in (self.connect_window, self.peer_window) if w}
        return [v for v in self.sway.views() if v["pid"] == self.pid and v["id"] not in known]

    def new_window(self, what):
        return wait_for(f"{what} of {self.nick}", lambda: (self.others() or [None])[0], timeout=30)

    def gone(self, view, what):
        wait_for(f"{what} of {self.nick} to close",
                 lambda: all(v["id"] != view["id"] for v in self.sway.views()), timeout=30)

    def replace_text(self, text):
        self.sway.key("a", "ctrl")
        self.sway.type(text)

    # An access key clicks its button a moment later (an animated click), and the
    # keys typed meanwhile would find the old state; Space on the focused button
    # clicks at once, in the order of the keys.
    def serve(self):
        self.sway.focus(self.connect_window)
        self.sway.key("space")                  # Server, where the focus starts
        self.sway.key("Tab")                    # from Connect, where the focus went, to txtName
        self.replace_text(self.nick)
        self.sway.key("c", "alt")               # Connect

    def connect_to(self, address):
        self.sway.focus(self.connect_window)
        self.sway.key("Tab")                    # cmdClient
        self.sway.key("space")                  # Client: the focus goes to txtIP, its text selected
        self.sway.type(address)
        self.sway.key("Tab")                    # Connect
        self.sway.key("Tab")                    # txtName
        self.replace_text(self.nick)
        self.sway.key("c", "alt")               # Connect

    def to_chat_line(self):
        """A new Peer window has the focus in txtSend: only its window is focused."""
        self.sway.focus(self.peer_window)

    def chat(self, line):
        self.sway.focus(self.peer_window)
        self.sway.type(line)
        self.sway.key("Return")                 # Send Chat is the default button

    def choose_file(self, path):
        self.sway.focus(self.peer_window)
        self.sway.key("s", "alt")               # Select File
        box = self.new_window("the open dialog")
        self.sway.focus(box)
        self.replace_text(path)
        self.sway.key("Return")
        self.gone(box, "the open dialog")

    def send_file(self):
        self.sway.focus(self.peer_window)
        self.sway.key("f", "alt")               # Send File

    def take_offer(self, save_as):
        question = self.new_window("the offer question")
        self.sway.focus(question)
        self.sway.key("Return")                 # Yes is the default button
        self.gone(question, "the offer question")
        box = self.new_window("the save dialog")
        self.sway.focus(box)
        self.replace_text(save_as)
        self.sway.key("Return")
        self.gone(box, "the save dialog")
        self.sway.focus(self.peer_window)

    def stop(self):
        if self.alive():
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
        self.log.close()


def admit(server, shot=None):
    """The server's side lets the client in: Accept in its question (Decline is the default)."""
    question = server.new_window("the connection question")
    if shot:
        server.sway.shot(shot)
    server.sway.focus(question)
    server.sway.key("a", "alt")
    server.gone(question, "the connection question")


def expect_notification(sway, summary, body):
    """A Notify call with this summary and body, the desktop entry and a normal urgency."""
    def found():
        for got_summary, got_body, block in sway.notifications():
            if re.fullmatch(summary, got_summary) and got_body == body:
                return block
        return None
    block = wait_for(f"a notification {summary!r}: {body!r}", found, timeout=30)
    for hint, value in (("desktop-entry", f'string "{APP_ID}"'), ("urgency", "byte 1")):
        if not re.search(rf'string "{hint}"\s*variant\s*{re.escape(value)}', block):
            raise Failure(f"the notification {summary!r} lacks the hint {hint} = {value}:\n{block}")
    print(f"notified: {summary!r}: {body!r}, with desktop-entry and urgency")


def readable_copies(work, binary, uid, gid):
    """As root, sway and the programs run as the test user, who may not reach the
    clone (under /root, mode 700, say): the program, the libraries it finds outside
    the system's folders and the bus configuration are copied into the work folder.
    Returns the program and the bus configuration to use, and the environment that
    finds those libraries."""
    if uid == os.getuid():
        return binary, BUS_CONFIG, {}
    bin_dir = os.path.join(work, "bin")
    lib_dir = os.path.join(work, "lib")
    os.makedirs(lib_dir, exist_ok=True)
    os.makedirs(bin_dir, exist_ok=True)
    program = shutil.copy(binary, bin_dir)
    links = subprocess.run(["ldd", binary], capture_output=True, text=True).stdout
    for library in re.findall(r"=> (/\S+)", links):
        if not library.startswith(("/lib/", "/lib64/", "/usr/")):
            shutil.copy(library, lib_dir)
    bus_config = os.path.join(work, "private-bus.conf")
    shutil.copyfile(BUS_CONFIG, bus_config)
    for folder, _, names in os.walk(work):
        os.chmod(folder, 0o755)
        for name in names:
            os.chmod(os.path.join(folder, name), 0o755)
    env = {"LD_LIBRARY_PATH": lib_dir}
    probe = subprocess.run([program, "--version"], env=dict(os.environ, **env), capture_output=True, text=True,
                           user=uid, group=gid, extra_groups=[])
    if probe.returncode != 0:
        skip(f"the user {USER} cannot run the program copied into {work}: {probe.stderr.strip()}")
    return program, bus_config, env


def session(args, work, uid, gid):
    program, bus_config, env = readable_copies(work, args.tandem, uid, gid)
    args.tandem = program
    sway = Sway(work, uid, gid, bus_config)
    sway.env.update(env)
    programs = []
    try:
        ann = Program(sway, args.tandem, "Ann", os.path.join(work, "ann"))
        programs.append(ann)
        bob = Program(sway, args.tandem, "Bob", os.path.join(work, "bob"))
        programs.append(bob)
        for program in programs:
            view = program.connect_window
            if view.get("app_id") != APP_ID:
                raise Failure(f"the Connect window's app id is {view.get('app_id')!r}, not {APP_ID}")
        print(f"two Connect windows up, app id {APP_ID}")

        ann.serve()
        bob.connect_to("127.0.0.1")
        if args.shots:
            sway.shot(os.path.join(args.shots, "wayland-connect.png"))
        admit(ann, os.path.join(args.shots, "wayland-question.png") if args.shots else None)
        print("accepted: Ann let Bob in")
        ann.welcome()
        bob.welcome()
        for program in programs:
            program.gone(program.connect_window, "the Connect window")
        print("connected: 'Welcome [Ann]' and 'Welcome [Bob]' are up, the Connect windows gone")
        # Side by side. The Peer windows can grow, so sway tiles them, side by side
        # itself; windows it floats it puts in the middle, one over the other.
        for view, x in ((ann.peer_window, 40), (bob.peer_window, 60 + ann.peer_window["rect"]["width"])):
            if view.get("type") == "floating_con":
                sway.move(view, x, 40)

        ann.to_chat_line()
        ann.chat("Hello Bob, here is the report.")
        # Bob's window is not the focused one: his program calls him.
        expect_notification(sway, "Ann says", "Hello Bob, here is the report.")
        bob.to_chat_line()
        bob.chat("Thanks, Ann! I will send you the pictures back.")
        expect_notification(sway, "Bob says", "Thanks, Ann! I will send you the pictures back.")
        ann.chat("Great.")
        expect_notification(sway, r"Ann (says|: \d+ new lines)", "Great.")
        for program in programs:
            view = next(v for v in sway.views() if v["id"] == program.peer_window["id"])
            if view.get("urgent"):
                raise Failure(f"{program.nick}'s window is marked urgent: nothing on Wayland may set that")
        if args.shots:
            sway.shot(os.path.join(args.shots, "wayland-chat.png"))

        # A file each way. The first is not a whole number of chunks.
        first = os.path.join(ann.home, "report one.bin")
        make_file(first, 2040 * 150 + 17, 1)
        second = os.path.join(bob.home, "pictures.bin")
        make_file(second, 2040 * 40, 2)
        for path in (first, second):
            sway.own(path)
        first_got = os.path.join(bob.home, "received-report.bin")
        second_got = os.path.join(ann.home, "received-pictures.bin")

        ann.choose_file(first)
        ann.send_file()
        bob.take_offer(first_got)
        wait_received(first, first_got, "Bob")

        bob.choose_file(second)
        bob.send_file()
        ann.take_offer(second_got)
        wait_received(second, second_got, "Ann")
        if args.shots:
            sway.shot(os.path.join(args.shots, "wayland-files.png"))

        for program in programs:
            if not program.alive():
                raise Failure(f"{program.nick}'s program ended (exit {program.process.returncode})")
            program.welcome()
        print("both programs still run, their Peer windows up")
    finally:
        for program in programs:
            program.stop()
        sway.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tandem", required=True, help="the program to run")
    parser.add_argument("--shots", help="also save screenshots into this folder")
    parser.add_argument("--workdir", help="scratch folder to use and keep (default: a new one, removed after)")
    args = parser.parse_args()
    args.tandem = os.path.abspath(args.tandem)

    e2e.need_tools(e2e.NAMESPACE_TOOLS + TOOLS)
    plugins = shutil.which("dpkg-query") and subprocess.run(
        ["dpkg-query", "-W", "-f=${Status}", "qt6-wayland"], capture_output=True, text=True)
    if plugins and "install ok installed" not in plugins.stdout:
        skip("needs Qt's Wayland plugin (Debian package qt6-wayland; scripts/test.sh installs it as root)")
    e2e.enter_namespace(sys.argv[1:], __file__, own_user=True)
    uid, gid = test_user()

    work = os.path.abspath(args.workdir) if args.workdir else tempfile.mkdtemp(prefix="tandem-wayland-")
    os.makedirs(work, exist_ok=True)
    os.chmod(work, 0o755)
    if args.shots:
        args.shots = os.path.abspath(args.shots)
        os.makedirs(args.shots, exist_ok=True)
    try:
        session(args, work, uid, gid)
    except (Failure, Ended) as failure:
        print(f"FAILED: {failure}")
        for name in ("ann", "bob"):
            log = os.path.join(work, name, "log.txt")
            if os.path.exists(log):
                print(f"--- output of {name}'s program:\n" + open(log).read())
        return 1
    finally:
        if not args.workdir:
            shutil.rmtree(work, ignore_errors=True)
    print("PASSED")
    return 0


if __name__ == "__main__":
    sys.exit(main())
