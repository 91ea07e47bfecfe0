#!/usr/bin/env python3
"""Two real tandem processes under Xvfb whose users press Send File at the same
moment, again and again: every round must end with both programs idle, each user
told what happened, and a file must still go through afterwards.

Runs in network and process namespaces of its own. Exit 77 (skipped) without
Xvfb, xdotool, openbox or the namespaces.

  crossing.py --tandem build/tandem [--rounds 10] [--shots DIR] [--display N]
"""

import argparse
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e  # noqa: E402
from e2e import Failure, Tandem, wait_for  # noqa: E402

CANCELED = "^File Transfer Canceled!$"
QUESTION = "^File Exchange Requested$"


def press_both(desktop, programs):
    """Clicks both Send File buttons from two xdotool processes started together."""
    clicks = []
    for program in programs:
        x, y = program.at(Tandem.PEER["cmdSend"])
        clicks.append(subprocess.Popen(["xdotool", "mousemove", "--window", str(program.peer_window), str(x), str(y),
                                        "click", "1"], env=desktop.env))
    for click in clicks:
        click.wait()


def boxes(desktop, program):
    return {"canceled": desktop.windows(program.pid, CANCELED), "question": desktop.windows(program.pid, QUESTION)}


def close(desktop, window, key="Return"):
    desktop.activate(window)
    desktop.key(key)


def round_of(desktop, programs, number, shots):
    # Each side ends with a box: the crossing, or one side's question and then
    # the other side's decline notice.
    def settled():
        seen = [boxes(desktop, p) for p in programs]
        if all(s["canceled"] for s in seen):
            return "crossed", seen
        if any(s["question"] for s in seen):
            return "asked", seen
        return None
    # Right after a box has gone, a window may not take a click yet. A click that
    # was taken shows a box on one side at least within milliseconds; with no box
    # at all, no offer went out, and pressing again is safe. (Two offers locked
    # for good would leave both buttons disabled: pressing again changes nothing.)
    try:
        for press in range(3):
            press_both(desktop, programs)
            try:
                outcome, seen = wait_for(f"the boxes of round {number}", settled, timeout=5)
                break
            except Failure:
                if press == 2:
                    raise
                print(f"round {number}: no box after the clicks, pressing again")
    except Failure:
        if shots:
            desktop.shot(os.path.join(shots, f"crossing-stuck-{number}.png"), [p.peer_window for p in programs])
        raise
    if shots and number == 1:
        desktop.shot(os.path.join(shots, f"crossing-round-{number}.png"),
                     [p.peer_window for p in programs] + [w for s in seen for w in s["canceled"] + s["question"]])
    if outcome == "crossed":
        for program, s in zip(programs, seen):
            close(desktop, s["canceled"][0])
            program.gone(s["canceled"][0], "the crossing notice")
    else:
        asked = next(p for p, s in zip(programs, seen) if s["question"])
        other = next(p for p in programs if p is not asked)
        question = boxes(desktop, asked)["question"][0]
        close(desktop, question, "Escape")  # No
        asked.gone(question, "the offer question")
        notice = wait_for("the decline notice", lambda: boxes(desktop, other)["canceled"], timeout=30)[0]
        close(desktop, notice)
        other.gone(notice, "the decline notice")
    print(f"round {number}: {outcome}")
    return outcome




def session(args, work):
    desktop = e2e.Desktop(args.display, work)
    programs = []
    try:
        ann = Tandem(desktop, args.tandem, "Ann", os.path.join(work, "ann"))
        programs.append(ann)
        bob = Tandem(desktop, args.tandem, "Bob", os.path.join(work, "bob"))
        programs.append(bob)
        ann.type_into(ann.connect_window, Tandem.CONNECT, "txtName", "Ann")
        ann.click(ann.connect_window, Tandem.CONNECT, "cmdServer")
        ann.click(ann.connect_window, Tandem.CONNECT, "cmdConnect")
        bob.click(bob.connect_window, Tandem.CONNECT, "cmdClient")
        bob.type_into(bob.connect_window, Tandem.CONNECT, "txtIP", "127.0.0.1")
        bob.type_into(bob.connect_window, Tandem.CONNECT, "txtName", "Bob")
        bob.click(bob.connect_window, Tandem.CONNECT, "cmdConnect")
        ann.accept_peer()
        ann.welcome()
        bob.welcome()
        desktop.move(ann.peer_window, 20, 60)
        desktop.move(bob.peer_window, 20 + desktop.geometry(ann.peer_window)[2] + 30, 60)

        files = {}
        for program, size in ((ann, 3000), (bob, 5000)):
            path = os.path.join(work, program.nick.lower(), f"from-{program.nick.lower()}.bin")
            e2e.make_file(path, size, size)
            files[program.nick] = path
            program.choose_file(path)

        outcomes = [round_of(desktop, programs, n, args.shots) for n in range(1, args.rounds + 1)]
        for program in programs:
            if not program.alive():
                raise Failure(f"{program.nick}'s program ended")
        if args.shots:
            desktop.shot(os.path.join(args.shots, "crossing-end.png"), [ann.peer_window, bob.peer_window])

        # Both are idle: a file still goes through.
        got = os.path.join(work, "bob", "after-crossing.bin")
        ann.send_file()
        bob.take_offer(got)
        e2e.wait_received(files["Ann"], got, "Bob")
        print(f"{outcomes.count('crossed')} of {len(outcomes)} rounds crossed; the others asked one side first")
    finally:
        for program in programs:
            program.stop()
        desktop.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tandem", required=True)
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--shots", help="save screenshots into this folder")
    parser.add_argument("--display", default=os.environ.get("TANDEM_E2E_DISPLAY"))
    args = parser.parse_args()
    args.tandem = os.path.abspath(args.tandem)
    if args.shots:
        args.shots = os.path.abspath(args.shots)
        os.makedirs(args.shots, exist_ok=True)
    e2e.need_tools(e2e.NAMESPACE_TOOLS + e2e.X11_TOOLS + (e2e.SHOT_TOOLS if args.shots else []))
    e2e.enter_namespace(sys.argv[1:], __file__)
    work = tempfile.mkdtemp(prefix="tandem-crossing-")
    return e2e.run(session, args, work)


if __name__ == "__main__":
    sys.exit(main())
