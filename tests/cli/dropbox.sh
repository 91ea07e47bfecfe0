#!/bin/sh
# The terminal's drop box: listen --many receive takes files from several peers at
# once, byte for byte, two files of one name under two names; one peer beyond the
# bound is turned away with a word while the others go on; Ctrl-C stops the
# running receives the protocol's way. Each sender comes from an address of its
# own, as colleagues on a network do: it needs the network namespace's root, to
# give the loopback more addresses (skipped otherwise).
# Usage: dropbox.sh TANDEM_CLI
set -u
# In network and process namespaces of its own: the addresses it gives loopback
# stay there, and nothing it started outlives it.
if [ "${2:-}" != "--inside" ]; then
    namespaces="-n -m --propagation private --pid --fork --kill-child --mount-proc"
    # shellcheck disable=SC2086
    if [ "$(id -u)" -eq 0 ] && unshare $namespaces true 2> /dev/null; then
        exec unshare $namespaces sh "$0" "$1" --inside
    fi
    echo "SKIP: needs root for a network namespace of its own (unshare -n)"
    exit 77
fi
ip link set lo up
cli=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
holders=""
cleanup() {
    for pid in $holders; do kill "$pid" 2> /dev/null; done
    [ -n "${box:-}" ] && kill -9 "$box" 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1
failures=0
limit=""
command -v timeout > /dev/null && limit="timeout 60"

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Waits until the command succeeds, for at most 30 s; false when it never did.
until_true() {
    tries=0
    while ! "$@"; do
        tries=$((tries + 1))
        [ $tries -ge 600 ] && return 1
        sleep 0.05
    done
}

lines() { # pattern file: how many lines match
    grep -c -- "$1" "$2" 2> /dev/null || true
}
at_least() { # count pattern file
    [ "$(lines "$2" "$3")" -ge "$1" ]
}

for i in 1 2 3 4 5 6; do
    ip addr add "10.77.0.$i/32" dev lo || exit 1
done

port=$((20000 + $(od -An -N2 -tu2 /dev/urandom) % 40000))
mkdir in a b
head -c 3000000 /dev/urandom > a/report.pdf
head -c 2000000 /dev/urandom > b/report.pdf
for n in 1 2 3 4 5; do head -c $((500000 + n * 1000)) /dev/urandom > "f$n.bin"; done

$limit "$cli" --nick Box --port "$port" listen --many receive --yes --to in --max-peers 8 --no-announce \
    > box.out 2> box.err < /dev/null &
box=$!
until_true grep -qs "Listening on port" box.err || { cat box.err; exit 1; }

send() { # nickname address file...
    nick=$1 address=$2
    shift 2
    $limit "$cli" --nick "$nick" --port "$port" connect "$address" --timeout 20 send "$@" \
        > "$nick.out" 2> "$nick.err" < /dev/null
}

# Three at once from one machine, two of them a report.pdf; then two more from others.
send Ann 10.77.0.1 a/report.pdf & p1=$!
send Bob 10.77.0.1 b/report.pdf & p2=$!
send Cid 10.77.0.1 f1.bin & p3=$!
for p in $p1 $p2 $p3; do wait $p || fail "a sender of the first three ended with $?"; done
send Dan 10.77.0.4 f2.bin & p4=$!
send Eve 10.77.0.5 f3.bin f4.bin & p5=$!
for p in $p4 $p5; do wait $p || fail "a sender of the next two ended with $?"; done
until_true at_least 6 "outcome=completed" box.out || fail "not every file arrived: $(cat box.out box.err)"

same() { cmp -s "$1" "$2"; }
for n in 1 2 3 4; do same "f$n.bin" "in/f$n.bin" || fail "f$n.bin arrived changed"; done
# Both reports are there, each whole, under two names.
if same a/report.pdf in/report.pdf; then
    same b/report.pdf "in/report (2).pdf" || fail "Bob's report.pdf is not report (2).pdf"
else
    same b/report.pdf in/report.pdf && same a/report.pdf "in/report (2).pdf" || fail "a report.pdf was lost"
fi
[ "$(ls in | wc -l)" = 6 ] || fail "in holds $(ls in)"
# Each was told where it goes as it began, and that is where it went.
[ "$(lines '^\*\*\* Saving report.pdf from .*/in/report.pdf, without' box.err)" = 1 ] \
    && [ "$(lines '^\*\*\* Saving report.pdf from .*/in/report (2).pdf, without' box.err)" = 1 ] \
    || fail "the names told: $(grep 'Saving report' box.err)"
# Each line tells whose file it was; its digest is the sender's.
grep -q '^received peer="Ann" address=10.77.0.1 name="report.pdf" ' box.out || fail "Ann's line: $(cat box.out)"
for nick in Ann Bob Cid Dan; do
    digest=$(sed -n 's/.* sha256=\([0-9a-f]*\).*/\1/p' "$nick.out")
    grep -q "peer=\"$nick\" .*sha256=$digest" box.out || fail "$nick's digest differs"
done

# Eight peers held in (each chats until its input ends), then a ninth.
for i in 1 2 3 4 5 6 7 8; do
    mkfifo "hold$i"
    $limit "$cli" --nick "H$i" --port "$port" connect 127.0.0.1 --timeout 20 --chat \
        < "hold$i" > "h$i.out" 2> "h$i.err" &
    eval "held$i=\$!"
    sleep 300 > "hold$i" &
    holders="$holders $!"
    eval "holder$i=\$!"
    until_true at_least "$i" "Connected to H" box.err || fail "H$i did not come in: $(cat "h$i.err")"
done
$limit "$cli" --nick Ninth --port "$port" connect 10.77.0.6 --timeout 20 --chat < /dev/null > n.out 2> n.err
status=$?
[ $status = 6 ] || fail "the ninth peer ended with $status, not 6 (turned away)"
grep -q "declined, or is busy" n.err || fail "the ninth heard: $(cat n.err)"
until_true grep -qs "Ninth (10.77.0.6) was turned away: 8 peers are in" box.err || fail "no word of the ninth"
for i in 1 2 3 4 5 6 7 8; do
    eval "kill -0 \$held$i" 2> /dev/null || fail "H$i left when the ninth was turned away"
done
# One leaves; a newcomer's file lands beside the others.
kill "$holder1"
wait "$held1" || fail "H1 ended with $?"
until_true grep -qs "H1 has left" box.err || fail "H1's leaving was not told"
send Fay 10.77.0.6 f5.bin || fail "the send after a peer left ended with $?"
until_true grep -qs 'name="f5.bin" .*outcome=completed' box.out || fail "f5.bin did not arrive: $(tail -n 3 box.err)"
same f5.bin in/f5.bin || fail "f5.bin arrived changed"
for i in 2 3 4 5 6 7 8; do
    eval "kill \$holder$i"
    eval "wait \$held$i" || fail "H$i ended with $?"
done

# Ctrl-C during two receives: on a slow link, so that both run when it comes.
if tc qdisc add dev lo root tbf rate 40mbit burst 64k latency 2s 2> /dev/null; then
    head -c 30000000 /dev/urandom > big1.bin
    head -c 30000000 /dev/urandom > big2.bin
    send Gil 10.77.0.1 big1.bin & g1=$!
    send Hal 10.77.0.2 big2.bin & g2=$!
    grown() { [ -s "in/big1.bin.part" ] && [ -s "in/big2.bin.part" ]; }
    until_true grown || fail "the two big receives never ran"
    kill -INT $box
    wait $box
    status=$?
    box=""
    [ $status = 4 ] || fail "the drop box ended with $status after Ctrl-C, not 4 (stopped)"
    [ "$(lines 'name="big[12].bin" .*outcome=stopped' box.out)" = 2 ] || fail "not both stopped: $(tail -n 3 box.out)"
    wait $g1
    s1=$?
    wait $g2
    s2=$?
    [ $s1 = 4 ] && [ $s2 = 4 ] || fail "the senders ended with $s1 and $s2, not 4 (stopped)"
    [ -s in/big1.bin.part ] && [ -s in/big2.bin.part ] || fail "the parts were not kept: $(ls in)"
    [ ! -e in/big1.bin ] && [ ! -e in/big2.bin ] || fail "a stopped file took its name"
    grep -q 'peer="Gil" address=10.77.0.1 name="big1.bin"' box.out || fail "Gil's line: $(grep Gil box.out)"
    tc qdisc del dev lo root 2> /dev/null
else
    echo "no traffic control here: Ctrl-C during two receives not tried"
    kill -INT $box
    wait $box
    box=""
fi

[ $failures = 0 ] && echo "all passed"
exit $failures
