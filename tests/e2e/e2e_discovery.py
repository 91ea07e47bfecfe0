#!/usr/bin/env python3
"""Two real tandem processes find each other without an address being typed.

Run by tests/discovery/with-avahi.sh, which gives it a network and mount namespace
with a system bus and an Avahi daemon of its own. Ann serves; a decoy "Zoe" is
announced on an address that leads nowhere in here. Bob, as Client, checks that
typing "Ann" narrows the suggestions to her, opens the whole list with Down,
moves to Ann's entry and takes it with Enter, then clicks Connect: both programs
must reach their chat windows. Prints how long Ann took to be suggested.

  e2e_discovery.py --tandem build/tandem [--shots DIR] [--display N]

Exit 77 (skipped) when Xvfb, xdotool, openbox or the daemon are not to be had.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e  # noqa: E402
from e2e import Desktop, Failure, Tandem, skip, wait_for  # noqa: E402


def avahi_publish(*args):
    return subprocess.Popen(["avahi-publish", *args], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def listed_by_avahi(name):
    out = subprocess.run(["avahi-browse", "-rtp", "_tandem._tcp"], capture_output=True, text=True).stdout
    return any(line.startswith("=") and line.split(";")[3] == name for line in out.splitlines())


def session(args, work):
    desktop = Desktop(args.display, work)
    programs = []
    decoys = []
    try:
        decoys.append(avahi_publish("-a", "-R", "zoe.local", "192.0.2.33"))
        decoys.append(avahi_publish("-s", "Zoe", "_tandem._tcp", "4050", "-H", "zoe.local", "proto=tandem1"))
        wait_for("the decoy to be announced", lambda: listed_by_avahi("Zoe"))

        ann = Tandem(desktop, args.tandem, "Ann", os.path.join(work, "ann"))
        programs.append(ann)
        bob = Tandem(desktop, args.tandem, "Bob", os.path.join(work, "bob"))
        programs.append(bob)
        desktop.move(ann.connect_window, 40, 60)
        desktop.move(bob.connect_window, 420, 60)
        bob.click(bob.connect_window, Tandem.CONNECT, "cmdClient")
        bob.type_into(bob.connect_window, Tandem.CONNECT, "txtName", "Bob")

        ann.type_into(ann.connect_window, Tandem.CONNECT, "txtName", "Ann")
        ann.click(ann.connect_window, Tandem.CONNECT, "cmdServer")
        ann.click(ann.connect_window, Tandem.CONNECT, "cmdConnect")
        listening = time.monotonic()

        # Typing the start of her nickname opens a list only once she is found.
        known = set(desktop.windows(bob.pid))

        def narrowed():
            bob.type_into(bob.connect_window, Tandem.CONNECT, "txtIP", "Ann")
            fresh = [w for w in desktop.windows(bob.pid) if w not in known]
            if not fresh:
                desktop.key("Escape")
            return fresh[0] if fresh else None
        popup = wait_for("Ann among Bob's suggestions", narrowed, timeout=30, interval=0.1)
        print(f"Ann suggested {time.monotonic() - listening:.2f} s after she started listening"
              " (found by retyping, a try every few tenths of a second)")
        height_one = desktop.geometry(popup)[3]
        desktop.key("Escape")
        wait_for("the narrowed list to close", lambda: popup not in desktop.windows(bob.pid))

        # Down opens the whole list, Zoe first; Down again is Ann; Enter takes her.
        desktop.key("Down")
        popup = wait_for("the list opened by Down",
                         lambda: ([w for w in desktop.windows(bob.pid) if w not in known] or [None])[0])
        if desktop.geometry(popup)[3] <= height_one:
            raise Failure("Down did not open the whole list")
        desktop.key("Down")
        if args.shots:
            desktop.shot(os.path.join(args.shots, "suggestions.png"), [bob.connect_window, popup])
        desktop.key("Return")
        wait_for("the list to close", lambda: popup not in desktop.windows(bob.pid))
        bob.click(bob.connect_window, Tandem.CONNECT, "cmdConnect")
        ann.accept_peer()
        ann.welcome()
        bob.welcome()
        print("connected without typing an address: 'Welcome [Ann]' and 'Welcome [Bob]' are up")
        wait_for("Ann's announcement to be withdrawn at the hand-off", lambda: not listed_by_avahi("Ann"))
        print("Ann is no longer announced")
    finally:
        for program in programs:
            program.stop()
        e2e.stop_processes(decoys)
        desktop.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tandem", required=True)
    parser.add_argument("--shots", help="save a picture of the suggestions into this folder")
    parser.add_argument("--display", default=os.environ.get("TANDEM_E2E_DISPLAY"))
    args = parser.parse_args()
    args.tandem = os.path.abspath(args.tandem)
    if args.shots:
        args.shots = os.path.abspath(args.shots)
        os.makedirs(args.shots, exist_ok=True)
    e2e.need_tools(e2e.X11_TOOLS + ["avahi-publish", "avahi-browse"] + (e2e.SHOT_TOOLS if args.shots else []))
    if not os.environ.get("TANDEM_AVAHI_START"):
        skip("run through tests/discovery/with-avahi.sh, which provides a bus and a daemon of its own")
    # with-avahi.sh's namespaces end whatever is left when it ends.
    e2e.held_by_parent()
    work = tempfile.mkdtemp(prefix="tandem-e2e-discovery-")
    return e2e.run(session, args, work)


if __name__ == "__main__":
    sys.exit(main())
