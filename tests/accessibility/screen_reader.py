#!/usr/bin/env python3
"""What a screen reader finds in the desktop program, read through AT-SPI.

The program runs under Xvfb with a session bus and an accessibility bus of its
own, in network and process namespaces of its own; tandem-cli is its peer. The
test walks the Connect window while it tries a server and while it listens, the
admission question, the Peer window and the offer question: every control that
is shown and takes focus, and every button, must have a name and a role. The
status line must tell of its changes, and each question box must carry its
question, read before its buttons.

  screen_reader.py --tandem build/tandem --cli build/cli/tandem-cli

Exit 77 (skipped) when Xvfb, dbus-daemon, at-spi2-core, python3-pyatspi or the
namespaces are not to be had.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
import e2e  # noqa: E402  (the namespaces and the skipping, as the other end-to-end tests do them)

LAUNCHERS = ["/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"]
# Roles whose objects a person can press or pick, shown or not focusable.
PRESSABLE = {"push button", "check box", "radio button", "toggle button", "menu item"}
NAMELESS_ROLES = {"unknown", "invalid", "filler", "redundant object"}


def with_pyatspi(argv):
    """Re-runs the test under a Python that has pyatspi (Debian's own), or skips."""
    try:
        import pyatspi  # noqa: F401
        return
    except ImportError:
        pass
    if os.environ.get("TANDEM_PYATSPI_TRIED") != "1":
        for python in ("/usr/bin/python3", shutil.which("python3") or ""):
            if python and os.path.realpath(python) != os.path.realpath(sys.executable) and subprocess.run(
                    [python, "-c", "import pyatspi"], capture_output=True).returncode == 0:
                os.execve(python, [python, os.path.abspath(__file__)] + argv,
                          dict(os.environ, TANDEM_PYATSPI_TRIED="1"))
    e2e.skip("needs pyatspi (Debian package python3-pyatspi)")


class Failure(Exception):
    pass


class Reader:
    """The accessibility tree and events of one program, as a screen reader sees them."""

    def __init__(self):
        import pyatspi
        from gi.repository import GLib
        self.pyatspi = pyatspi
        self.context = GLib.MainContext.default()
        self.events = []
        for kind in ("object:property-change", "object:text-changed", "object:value-changed"):
            pyatspi.Registry.registerEventListener(self.events.append, kind)
        # Wakes the loop below while nothing happens on the bus.
        GLib.timeout_add(50, lambda: True)

    def wait_for(self, what, condition, timeout=30.0):
        """Runs the event loop until condition() gives something true, which it returns."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                value = condition()
            except Exception:  # an object that went away meanwhile
                value = None
            if value:
                return value
            if time.monotonic() > deadline:
                seen = []
                for event in self.events[-12:]:
                    try:
                        seen.append(f"{event.type} from {event.source.getRoleName()} {event.source.name!r}")
                    except Exception:
                        seen.append(event.type)
                raise Failure(f"timed out after {timeout:.0f} s waiting for {what}; the last events: "
                              + "; ".join(seen))
            self.context.iteration(True)

    def app(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.name == "tandem":
                return app
        return None

    def window(self, name):
        """The shown top-level window or box of the program with this name."""
        def find():
            app = self.app()
            for index in range(app.childCount if app else 0):
                window = app.getChildAtIndex(index)
                if window.name == name and window.getState().contains(self.pyatspi.STATE_SHOWING):
                    return window
            return None
        return self.wait_for(f"the window {name!r}", find)

    def descendants(self, root):
        stack = [root]
        while stack:
            node = stack.pop()
            yield node
            stack.extend(node.getChildAtIndex(i) for i in reversed(range(node.childCount)))

    def find(self, root, name, role=None):
        for node in self.descendants(root):
            if node.name == name and (role is None or node.getRoleName() == role):
                return node
        return None

    def control(self, root, name, role):
        return self.wait_for(f"{role} {name!r}", lambda: self.find(root, name, role))

    def button(self, root, name):
        """A push button, or one that stays pressed once chosen (a role), which
        Qt shows as a check box."""
        return next((node for node in self.descendants(root)
                     if node.name == name and node.getRoleName() in PRESSABLE), None)

    def press(self, root, name):
        # An object can go stale between finding and pressing: found afresh each try.
        self.wait_for(f"pressing {name!r}", lambda: self.button(root, name).queryAction().doAction(0) or True)

    def chosen(self, connect):
        """Whether the Connect window has taken a role: Connect may be pressed, the roles not."""
        def sensitive(name):
            return self.button(connect, name).getState().contains(self.pyatspi.STATE_SENSITIVE)
        return sensitive("Connect") and not sensitive("Server") and not sensitive("Client")

    def nameless(self, root):
        """What of root is shown and can be focused or pressed but has no name or role."""
        problems = []
        for node in self.descendants(root):
            states = node.getState()
            role = node.getRoleName()
            shown = states.contains(self.pyatspi.STATE_SHOWING)
            if not shown or not (states.contains(self.pyatspi.STATE_FOCUSABLE) or role in PRESSABLE):
                continue
            if not node.name.strip() or role in NAMELESS_ROLES:
                parent = node.parent
                problems.append(f"{role} {node.name!r} in {parent.getRoleName()} {parent.name!r}")
        return problems

    def walk(self, root, what, wanted):
        """Checks every focusable object of root, and that the named controls are there."""
        problems = self.nameless(root)
        names = {node.name for node in self.descendants(root)}
        problems += [f"no {name!r}" for name in wanted if name not in names]
        if problems:
            raise Failure(f"{what}: " + "; ".join(problems))
        count = sum(1 for node in self.descendants(root)
                    if node.getState().contains(self.pyatspi.STATE_FOCUSABLE))
        print(f"{what}: {count} focusable objects, each with a name and a role")

    def told(self, kind, source_name, text_part):
        """An event of this kind from the object so named whose new value holds text_part."""
        for event in self.events:
            try:
                if event.type.startswith(kind) and event.source.name == source_name:
                    value = event.source.description if "description" in event.type else str(event.any_data)
                    if text_part in value:
                        return event
            except Exception:
                continue
        return None

    def question_first(self, box, question_part):
        """The box's question is its description, and stands before its buttons."""
        if question_part not in box.description:
            raise Failure(f"the box {box.name!r} does not read its question: {box.description!r}")
        order = [node for node in self.descendants(box)
                 if node.getRoleName() in ("label", "push button") and node.getState().contains(
                     self.pyatspi.STATE_SHOWING)]
        first_button = next((i for i, n in enumerate(order) if n.getRoleName() == "push button"), len(order))
        if not any(question_part in n.name for n in order[:first_button]):
            raise Failure(f"the box {box.name!r} shows its question after its buttons")


def start_buses(work, processes):
    """Xvfb, a session bus and the accessibility bus on it; the environment to use them."""
    read_end, write_end = os.pipe()
    processes.append(subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x640x24",
                                       "-nolisten", "tcp"], pass_fds=[write_end],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        raise Failure("Xvfb did not start")
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"], stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, text=True)
    processes.append(bus)
    address = bus.stdout.readline().strip()
    if not address:
        raise Failure("dbus-daemon did not start")
    env = dict(os.environ, DISPLAY=":" + number, DBUS_SESSION_BUS_ADDRESS=address, HOME=work,
               XDG_RUNTIME_DIR=work, LANGUAGE="", LC_ALL="", LC_MESSAGES="", LANG="C.UTF-8",
               DBUS_SYSTEM_BUS_ADDRESS="unix:path=/nonexistent/tandem-test-bus")
    launcher = next(path for path in LAUNCHERS if os.path.exists(path))
    processes.append(subprocess.Popen([launcher, "--launch-immediately"], env=env, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL))
    return env


def session(args, work):
    processes = []
    try:
        env = start_buses(work, processes)
        # pyatspi finds the accessibility bus through the session bus as it is imported.
        os.environ.update(env)
        reader = Reader()
        log = open(os.path.join(work, "tandem.txt"), "w")
        tandem = subprocess.Popen([args.tandem], env=dict(env, QT_QPA_PLATFORM="xcb",
                                                          QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"),
                                  cwd=work, stdout=log, stderr=subprocess.STDOUT)
        processes.append(tandem)

        connect = reader.window("Connect")
        reader.walk(connect, "the Connect window", ["Server", "Client", "Server's address", "Nickname", "Connect",
                                                     "Status", "Your address"])

        # As client, against a port nobody listens on: the status line and the
        # mark in the address box tell of the attempts.
        reader.press(connect, "Client")
        reader.wait_for("the role to be chosen", lambda: reader.chosen(connect))
        address = reader.control(connect, "Server's address", "text")
        address.queryEditableText().setTextContents("127.0.0.1")
        reader.wait_for("the address to be typed", lambda: address.queryText().getText(0, -1) == "127.0.0.1")
        reader.press(connect, "Connect")
        reader.wait_for("the status line to tell of the attempts",
                        lambda: reader.told("object:property-change:accessible-description", "Status",
                                            "Trying to reach 127.0.0.1"))
        print("the status line told: Trying to reach 127.0.0.1")
        mark = reader.wait_for("the mark in the address box", lambda: next(
            (n for n in reader.descendants(address) if n.getRoleName() == "push button"
             and n.getState().contains(reader.pyatspi.STATE_SHOWING)), None))
        if "127.0.0.1" not in mark.name:
            raise Failure(f"the mark in the address box is named {mark.name!r}")
        reader.walk(connect, "the Connect window while it tries", ["Cancel"])
        reader.press(connect, "Cancel")

        # As server: the peer asks to come in.
        reader.press(connect, "Server")
        reader.wait_for("the role to be chosen", lambda: reader.chosen(connect))
        reader.press(connect, "Connect")
        reader.wait_for("the status line to tell of the listening",
                        lambda: reader.told("object:property-change:accessible-description", "Status", "4050"))
        print("the status line told of the listening")
        offered = os.path.join(work, "offered.txt")
        with open(offered, "w") as f:
            f.write("a file for the offer question\n")
        peer_log = open(os.path.join(work, "cli.txt"), "w")
        peer = subprocess.Popen([args.cli, "--nick", "Bob", "connect", "127.0.0.1", "send", offered],
                                env=env, cwd=work, stdin=subprocess.DEVNULL, stdout=peer_log,
                                stderr=subprocess.STDOUT)
        processes.append(peer)
        admission = reader.wait_for("the admission question", lambda: next(
            (w for w in reader.descendants(reader.app()) if w.getRoleName() in ("alert", "dialog")
             and w.name != "Connect" and "Bob" in w.description), None))
        reader.walk(admission, "the admission question", ["Accept", "Decline"])
        reader.question_first(admission, "Bob")
        reader.press(admission, "Accept")

        peer_window = reader.window("Welcome [Guest]")
        offer = reader.wait_for("the offer question", lambda: next(
            (w for w in reader.descendants(reader.app()) if w.getRoleName() in ("alert", "dialog")
             and "offered.txt" in w.description), None))
        reader.walk(offer, "the offer question", ["Yes", "No"])
        reader.question_first(offer, "offered.txt")
        reader.walk(peer_window, "the Peer window", ["Chat transcript", "Chat message", "Send Chat", "Select File",
                                                     "Send File", "File to send", "Transfer progress"])
        reader.press(offer, "No")
        reader.wait_for("the peer to hear the decline", lambda: peer.poll() is not None)
        # The decline is a new line of the transcript, which a screen reader hears.
        reader.wait_for("the transcript to tell of its new line",
                        lambda: reader.told("object:text-changed:insert", "Chat transcript", "offered.txt"))
        print("the transcript told of its new line")
        if tandem.poll() is not None:
            raise Failure("the program ended")
    finally:
        e2e.stop_processes(processes)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tandem", required=True)
    parser.add_argument("--cli", required=True)
    args = parser.parse_args()
    args.tandem, args.cli = os.path.abspath(args.tandem), os.path.abspath(args.cli)
    with_pyatspi(sys.argv[1:])
    launcher = next((path for path in LAUNCHERS if os.path.exists(path)), None)
    if launcher is None:
        e2e.skip("needs at-spi-bus-launcher (Debian package at-spi2-core)")
    e2e.need_tools(["Xvfb", "dbus-daemon"])
    e2e.enter_namespace(sys.argv[1:], script=__file__)
    work = tempfile.mkdtemp(prefix="tandem-a11y-")
    os.chmod(work, 0o700)
    try:
        session(args, work)
    except (Failure, e2e.Failure, e2e.Ended) as failure:
        print(f"FAILED: {failure}")
        for name in ("tandem.txt", "cli.txt"):
            path = os.path.join(work, name)
            if os.path.exists(path):
                print(f"--- {name}:\n" + open(path).read())
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("PASSED")
    return 0


if __name__ == "__main__":
    sys.exit(main())
