#!/usr/bin/env python3
"""What a flood costs the Server while its user is asked: a measurement, not a test.

A client greets and, while the Server's user is asked whether to let it in (or,
once in, whether to take its offer), sends as much as the connection takes for a
while. The Server holds what arrives within a bound and then stops reading, so
TCP makes the client wait: the Server's resident memory stays flat. This prints,
for each front end and each question, how much went out, how much the Server
took, and its RSS before and after.

    bench/flood_rss.py --cli build/cli/tandem-cli [--desktop build-bench/bench/tandem_bench_peer]
                       [--seconds 20] [--bytes 1073741824]

Runs in a network namespace of its own (root, or a user namespace), on port 4050.
"""

import argparse
import os
import pty
import select
import shutil
import socket
import subprocess
import sys
import tempfile
import time

PORT = 4050


def enter_namespace():
    if os.environ.get("TANDEM_FLOOD_NETNS") == "1":
        return
    if not shutil.which("unshare") or not shutil.which("ip"):
        sys.exit("needs unshare (util-linux) and ip (iproute2)")
    env = dict(os.environ, TANDEM_FLOOD_NETNS="1")
    base = ["unshare", "-n"] if os.geteuid() == 0 else ["unshare", "-r", "-n"]
    command = base + ["sh", "-c", 'ip link set lo up && exec "$@"', "sh", sys.executable] + sys.argv
    os.execvpe(command[0], command, env)


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


class Terminal:
    """A program with its standard input and error on a terminal of its own."""

    def __init__(self, argv, env=None):
        self.master, slave = pty.openpty()
        self.out = open(os.devnull, "wb")
        self.process = subprocess.Popen(argv, stdin=slave, stdout=self.out, stderr=slave, env=env,
                                        start_new_session=True)
        os.close(slave)
        self.seen = b""

    def wait_for(self, text, timeout=10.0):
        deadline = time.monotonic() + timeout
        while text.encode() not in self.seen:
            left = deadline - time.monotonic()
            if left <= 0:
                raise RuntimeError(f"no {text!r} in {self.seen[-400:]!r}")
            ready, _, _ = select.select([self.master], [], [], left)
            if ready:
                try:
                    self.seen += os.read(self.master, 65536)
                except OSError:
                    raise RuntimeError(f"the program ended: {self.seen[-400:]!r}")

    def type(self, text):
        os.write(self.master, text.encode())

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        os.close(self.master)
        self.out.close()


def flood(sock, seconds, total):
    """Sends chat bytes for seconds or until total went; returns what went."""
    sock.setblocking(False)
    piece = b"Chat" + b"f" * (64 * 1024 - 4)
    sent = 0
    deadline = time.monotonic() + seconds
    while sent < total and time.monotonic() < deadline:
        _, writable, _ = select.select([], [sock], [], 0.1)
        if not writable:
            continue
        try:
            sent += sock.send(piece)
        except BlockingIOError:
            pass
    return sent


def unread(sock):
    """What the kernel holds for us unsent (bytes the Server did not take)."""
    import fcntl
    import termios
    buf = bytearray(4)
    fcntl.ioctl(sock.fileno(), termios.TIOCOUTQ, buf)
    return int.from_bytes(buf, sys.byteorder)


def report(front, question, sent, pending, before, after):
    print(f"{front:8} {question:10} sent {sent / 2**20:9.1f} MiB   left unread in TCP {pending / 2**20:6.1f} MiB   "
          f"RSS {before / 1024:7.1f} -> {after / 1024:7.1f} MiB (+{(after - before) / 1024:.1f})")
    sys.stdout.flush()


def run_cli(cli, question, seconds, total):
    folder = tempfile.mkdtemp(prefix="tandem-flood-")
    quiet = ["--no-announce"] if "--no-announce" in subprocess.run([cli, "--help"], capture_output=True,
                                                                    text=True).stdout else []
    server = Terminal([cli, "--nick", "Alice"] + quiet + ["listen", "receive", "--to", folder])
    try:
        server.wait_for("Listening on port")
        sock = socket.create_connection(("127.0.0.1", PORT))
        sock.sendall(b"NickFlood")
        server.wait_for("wants to connect")
        if question == "offer":
            server.type("y\n")
            greeting = b""
            while len(greeting) < 9:
                greeting += sock.recv(9 - len(greeting))
            time.sleep(0.3)  # the offer must not ride on the greeting
            sock.sendall(b"Namex.bin:5")
            server.wait_for("Receive it?")
        time.sleep(0.5)
        before = rss_kib(server.process.pid)
        sent = flood(sock, seconds, total)
        time.sleep(1.0)
        after = rss_kib(server.process.pid)
        report("terminal", question, sent, unread(sock), before, after)
        sock.close()
    finally:
        server.close()
        shutil.rmtree(folder, ignore_errors=True)


def run_desktop(peer, question, seconds, total):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    process = subprocess.Popen([peer, "--role", "server", "--port", str(PORT), "--nick", "Alice"],
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env, text=True,
                               start_new_session=True)
    try:
        # Every question stays open for the whole flood.
        hold = int((seconds + 30) * 1000)
        process.stdin.write(f"admit-delay {0 if question == 'offer' else hold} yes\n")
        process.stdin.write(f"ask-delay {hold} no\n")
        process.stdin.flush()
        time.sleep(1.0)
        sock = socket.create_connection(("127.0.0.1", PORT))
        sock.sendall(b"NickFlood")
        if question == "offer":
            greeting = b""
            while len(greeting) < 9:
                greeting += sock.recv(9 - len(greeting))
            time.sleep(0.3)
            sock.sendall(b"Namex.bin:5")
        time.sleep(1.0)
        before = rss_kib(process.pid)
        sent = flood(sock, seconds, total)
        time.sleep(1.0)
        after = rss_kib(process.pid)
        report("desktop", question, sent, unread(sock), before, after)
        sock.close()
    finally:
        process.kill()
        process.wait()


def main():
    enter_namespace()
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli")
    parser.add_argument("--desktop")
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--bytes", type=int, default=2**30)
    args = parser.parse_args()
    for question in ("admission", "offer"):
        if args.cli:
            run_cli(args.cli, question, args.seconds, args.bytes)
        if args.desktop:
            run_desktop(args.desktop, question, args.seconds, args.bytes)


if __name__ == "__main__":
    main()
