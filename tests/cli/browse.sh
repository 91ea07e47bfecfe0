#!/bin/sh
# tandem-cli browse against a real Avahi daemon; run by tests/discovery/with-avahi.sh.
set -u
cli=$1
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
tab=$(printf '\t')
# Each wait below is bounded by time, not by a count of looks: a look takes what
# the machine gives it, and a loaded one (the sanitizers) gives little.
deadline() { end=$(($(date +%s) + $1)); }
late() { [ "$(date +%s)" -ge "$end" ]; }

avahi-publish -s Ann _tandem._tcp 4050 proto=tandem1 > /dev/null 2>&1 &
ann=$!
avahi-publish -s "$(printf 'Eve\tX\033[2J\342\200\256gnp')" _tandem._tcp 4051 > /dev/null 2>&1 &
eve=$!
cleo=""
dan=""
dora=""
trap 'kill $ann $eve $cleo $dan $dora 2> /dev/null' EXIT

# Both are announced before we look.
deadline 30
until [ "$(avahi-browse -rtp _tandem._tcp | grep -c '^=')" -ge 2 ]; do
    late && { fail "avahi never resolved both services"; exit 1; }
done

out=$("$cli" browse --timeout 3)
status=$?
[ $status -eq 0 ] || fail "browse: exit status $status"
echo "$out"
echo "$out" | grep -q "^Ann${tab}[^${tab}]*${tab}[0-9.:a-f%]*${tab}4050\$" || fail "Ann is not listed with port 4050"
echo "$out" | grep -q "^Eve X\[2Jgnp${tab}" || fail "the hostile name is not shown cleaned"
# Four fields on every line, and nothing a terminal would act on.
echo "$out" | awk -F'\t' 'NF != 4 { exit 1 }' || fail "a line without exactly four fields"
if printf '%s' "$out" | LC_ALL=C grep -q "$(printf '\033')"; then
    fail "an escape character reached the output"
fi

# tandem-cli listen is announced while it listens, as the desktop Server is, and
# withdrawn at the hand-off; --no-announce keeps it off the list.
listed() { avahi-browse -rtp _tandem._tcp | grep -q "^=;[^;]*;[^;]*;$1;"; }
mkdir -p cleo.in dan.in
"$cli" --nick Cleo listen receive --to cleo.in < /dev/null > /dev/null 2>&1 &
cleo=$!
deadline 30
until listed Cleo; do
    late && { fail "a listening tandem-cli is never announced"; break; }
done
out=$("$cli" browse --timeout 3)
echo "$out"
echo "$out" | grep -q "^Cleo${tab}[^${tab}]*${tab}[0-9.:a-f%]*${tab}4050\$" || fail "browse does not list tandem-cli listen"
"$cli" --nick Dan connect 127.0.0.1 --timeout 10 receive --to dan.in < /dev/null > /dev/null 2> dan.err &
dan=$!
deadline 30
until grep -q "Connected to Cleo" dan.err 2> /dev/null && ! listed Cleo; do
    late && { fail "the announcement outlived the hand-off"; break; }
done
kill $cleo $dan 2> /dev/null
wait $cleo $dan 2> /dev/null
cleo=""
dan=""
"$cli" --nick Dora listen --no-announce receive --to cleo.in < /dev/null > /dev/null 2> dora.err &
dora=$!
deadline 30
until grep -q "Listening on port" dora.err 2> /dev/null; do
    late && { fail "tandem-cli listen --no-announce never listened"; break; }
    sleep 0.01
done
# Long enough for an announcement to be probed and listed (under a second).
out=$("$cli" browse --timeout 3)
echo "$out" | grep -q "^Dora" && fail "--no-announce: Dora is listed"
kill $dora 2> /dev/null
wait $dora 2> /dev/null
dora=""
rm -rf cleo.in dan.in dan.err dora.err

# Without the daemon: a clear word and its own exit status, after the time asked.
$TANDEM_AVAHI_STOP
"$cli" browse --timeout 0.5 > none.out 2> none.err
status=$?
[ $status -eq 6 ] || fail "browse without a daemon: exit status $status, expected 6"
grep -q "no discovery" none.err || fail "browse without a daemon says nothing on standard error"
[ -s none.out ] && fail "browse without a daemon printed servers"
rm -f none.out none.err
$TANDEM_AVAHI_START

[ $failures -eq 0 ] && echo "PASSED"
exit $failures
