#!/usr/bin/env python3
"""Three real tandem processes under Xvfb and openbox: a server with two clients.

Ann listens; Bob connects and is let in; Ann turns on "Listen for another peer"
with Ctrl+N; Carol connects and is let in, into a Peer window of Ann's own for
her. Each window holds its own conversation; Ann sends Bob a file while Carol
sends Ann one, both offers open at once, and both files arrive byte for byte.
Ann closes Bob's window: Bob hears that she left, Ann and Carol go on talking;
closing her last window ends Ann's program with status 0.

Runs in network and process namespaces of its own. Exit 77 (skipped) without
Xvfb, xdotool, openbox or the namespaces. What the windows say is read back from
screenshots (with tesseract, ImageMagick's import and convert; without them those
checks alone are skipped).

  many.py --tandem build/tandem [--shots DIR] [--display N]

--shots DIR saves the pictures of Ann's Peer window with the entry shown in its
transcript's menu, and of her two Peer windows side by side.
"""

import argparse
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e  # noqa: E402
from e2e import Failure, Tandem, make_file, wait_for, wait_received  # noqa: E402


def shows(desktop, window, what, expected):
    """Waits until window, read back from the screen, holds each of expected; raised
    first, over the windows that share the screen with it."""
    desktop.activate(window)
    desktop.shows(what, expected, lambda path: desktop.shot(path, [window]))


def let_in(desktop, ann, known, who):
    """Accept in the connection question that stands over one of Ann's windows."""
    question = ann.new_window(set(known), f"the question about {who}")
    desktop.activate(question)
    desktop.key("alt+a")
    ann.gone(question, f"the question about {who}")
    print(f"accepted: Ann let {who} in")


def take_offer(desktop, program, known, save_as):
    """Yes to the offer question over one of the program's windows, then save_as
    typed into the save dialog."""
    question = program.new_window(set(known), "the offer question")
    desktop.activate(question)
    desktop.key("Return")  # Yes is the default button
    program.gone(question, "the offer question")
    box = program.new_window(set(known), "the save dialog")
    desktop.activate(box)
    desktop.key("ctrl+a")
    desktop.type(save_as)
    desktop.key("Return")
    program.gone(box, "the save dialog")


def close_window(desktop, window):
    """Closes a window as its user does, through the window manager."""
    desktop.activate(window)
    desktop.key("alt+F4")


def connect_client(program, nick):
    program.click(program.connect_window, Tandem.CONNECT, "cmdClient")
    program.type_into(program.connect_window, Tandem.CONNECT, "txtIP", "127.0.0.1")
    program.type_into(program.connect_window, Tandem.CONNECT, "txtName", nick)
    program.click(program.connect_window, Tandem.CONNECT, "cmdConnect")


def session(args, work):
    desktop = e2e.Desktop(args.display, work)
    programs = []
    try:
        ann = Tandem(desktop, args.tandem, "Ann", os.path.join(work, "ann"))
        bob = Tandem(desktop, args.tandem, "Bob", os.path.join(work, "bob"))
        carol = Tandem(desktop, args.tandem, "Carol", os.path.join(work, "carol"))
        programs += [ann, bob, carol]

        ann.type_into(ann.connect_window, Tandem.CONNECT, "txtName", "Ann")
        ann.click(ann.connect_window, Tandem.CONNECT, "cmdServer")
        ann.click(ann.connect_window, Tandem.CONNECT, "cmdConnect")
        connect_client(bob, "Bob")
        let_in(desktop, ann, {ann.connect_window}, "Bob")
        for_bob = ann.welcome()
        bob.welcome()
        # The screen holds Ann's two windows side by side; the clients' stand over
        # their right part, raised when used.
        desktop.move(for_bob, 20, 60)
        desktop.move(bob.peer_window, 620, 40)
        desktop.move(carol.connect_window, 700, 300)

        # Ctrl+N: listening goes on behind Bob's conversation.
        desktop.activate(for_bob)
        desktop.key("ctrl+n")
        shows(desktop, for_bob, "Ann's transcript", ["for another peer"])
        if args.shots:
            # The entry, in the transcript's menu.
            x, y = ann.at((120 + 5175 // 2, 120 + 3015 // 2))
            desktop.run("mousemove", "--window", for_bob, x, y, "click", "3")
            menu = ann.new_window({for_bob, ann.connect_window}, "the transcript's menu")
            desktop.shot(os.path.join(args.shots, "peer-listen-for-another.png"), [for_bob, menu])
            desktop.key("Escape")
            ann.gone(menu, "the transcript's menu")

        connect_client(carol, "Carol")
        let_in(desktop, ann, {for_bob}, "Carol")
        for_carol = desktop.window(ann.pid, "^Welcome \\[Ann\\] \u2013 Carol \\(127\\.0\\.0\\.1\\)$")
        carol.welcome()
        if len(desktop.windows(ann.pid)) != 2:
            raise Failure(f"Ann's program shows {len(desktop.windows(ann.pid))} windows, not her two Peer windows")
        print("Ann has a Peer window for Bob and one for Carol")
        width = desktop.geometry(for_bob)[2]
        desktop.move(for_carol, 20 + width + 30, 60)
        desktop.move(carol.peer_window, 640, 200)

        # Each conversation in its own window.
        bob.chat("Hello Ann, Bob here.")
        carol.chat("Hi Ann, it is Carol.")
        ann.peer_window = for_bob
        ann.chat("Hello Bob.")
        ann.peer_window = for_carol
        ann.chat("Hello Carol.")
        shows(desktop, for_bob, "Ann's window for Bob", ["Bob: Hello Ann, Bob here.", "Ann: Hello Bob."])
        shows(desktop, for_carol, "Ann's window for Carol", ["Carol: Hi Ann, it is Carol.", "Ann: Hello Carol."])
        shows(desktop, carol.peer_window, "Carol's window", ["Ann: Hello Carol."])
        if args.shots:
            # The clients' windows out of the picture for a moment.
            desktop.move(bob.peer_window, 820, 60)
            desktop.move(carol.peer_window, 840, 240)
            for window in (for_bob, for_carol):
                desktop.activate(window)
            desktop.shot(os.path.join(args.shots, "peer-two-windows.png"), [for_bob, for_carol])
            desktop.move(bob.peer_window, 620, 40)
            desktop.move(carol.peer_window, 640, 200)

        # A file each way at once: both offers stand before either is answered.
        to_bob = os.path.join(work, "ann", "for bob.bin")
        make_file(to_bob, 2040 * 20000 + 5, 3)
        from_carol = os.path.join(work, "carol", "from carol.bin")
        make_file(from_carol, 2040 * 12000 + 11, 4)
        bob_got = os.path.join(work, "bob", "got-from-ann.bin")
        ann_got = os.path.join(work, "ann", "got-from-carol.bin")
        ann.peer_window = for_bob
        ann.type_path(to_bob)
        ann.send_file()
        carol.type_path(from_carol)
        carol.send_file()
        take_offer(desktop, bob, {bob.peer_window}, bob_got)
        take_offer(desktop, ann, {for_bob, for_carol}, ann_got)
        wait_received(to_bob, bob_got, "Bob")
        wait_received(from_carol, ann_got, "Ann")

        # Closing Bob's window ends his conversation only.
        close_window(desktop, for_bob)
        ann.gone(for_bob, "the window for Bob")
        shows(desktop, bob.peer_window, "Bob's window", ["Ann has left."])
        if not ann.alive():
            raise Failure("Ann's program ended with the first of her two windows")
        carol.chat("Still there?")
        shows(desktop, for_carol, "Ann's window for Carol", ["Carol: Still there?"])
        ann.peer_window = for_carol
        ann.chat("Yes, still here.")
        shows(desktop, carol.peer_window, "Carol's window", ["Ann: Yes, still here."])
        print("closing Bob's window left Ann and Carol talking")

        # The last window ends the program.
        close_window(desktop, for_carol)
        try:
            status = ann.process.wait(10)
        except subprocess.TimeoutExpired:
            raise Failure("Ann's program still runs after her last window closed")
        if status != 0:
            raise Failure(f"Ann's program ended with status {status}")
        shows(desktop, carol.peer_window, "Carol's window", ["Ann has left."])
        print("Ann's program ended with her last window, status 0")
        for program in (bob, carol):
            program.end_by_signal()
    finally:
        for program in programs:
            program.stop()
        desktop.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tandem", required=True)
    parser.add_argument("--shots", help="save the pictures into this folder")
    parser.add_argument("--display", default=os.environ.get("TANDEM_E2E_DISPLAY"))
    args = parser.parse_args()
    args.tandem = os.path.abspath(args.tandem)
    if args.shots:
        args.shots = os.path.abspath(args.shots)
        os.makedirs(args.shots, exist_ok=True)
    e2e.need_tools(e2e.NAMESPACE_TOOLS + e2e.X11_TOOLS + (e2e.SHOT_TOOLS if args.shots else []))
    e2e.enter_namespace(sys.argv[1:], __file__)
    work = tempfile.mkdtemp(prefix="tandem-many-")
    return e2e.run(session, args, work)


if __name__ == "__main__":
    sys.exit(main())
