#!/bin/sh
# Two real terminal peers over loopback: a file each way, byte for byte, with the
# same digest in both summary lines; and the exit statuses a script relies on.
set -u
cli=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
# A run that hangs fails on its own instead of holding the whole test.
limit=""
command -v timeout > /dev/null && limit="timeout 30"

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

expect_status() { # expected actual what
    if [ "$1" != "$2" ]; then
        fail "$3: exit status $2, expected $1"
        tail -n 5 l.err c.err 2> /dev/null
    fi
}

field() { # file key: the value of key on the file's summary line
    sed -n "s/.* $2=\([^ ]*\).*/\1/p" "$1" | head -n 1
}

# Starts a listener on a free port: on a port that is taken it ends at once.
listen() {
    tries=0
    while [ $tries -lt 20 ]; do
        port=$((20000 + $(od -An -N2 -tu2 /dev/urandom) % 40000))
        # The last run's log must not pass for this one's before it is truncated.
        rm -f l.out l.err
        $limit "$cli" --nick L --port "$port" listen "$@" > l.out 2> l.err < /dev/null &
        listener=$!
        while kill -0 $listener 2> /dev/null && ! grep -qs "Listening on port" l.err; do
            sleep 0.05
        done
        grep -qs "Listening on port" l.err && return 0
        wait $listener
        tries=$((tries + 1))
    done
    echo "no listener came up:"
    cat l.err
    exit 1
}

connect() { # timeout, then what to do
    timeout=$1
    shift
    $limit "$cli" --nick C --port "$port" connect 127.0.0.1 --timeout "$timeout" "$@" > c.out 2> c.err < /dev/null
}

head -c 1234567 /dev/urandom > a.bin
head -c 765432 /dev/urandom > b.bin
mkdir in-l in-c

# The connecting side sends.
listen receive --yes --to in-l
connect 10 send a.bin
expect_status 0 $? "sender"
wait $listener
expect_status 0 $? "receiver"
cmp -s a.bin in-l/a.bin || fail "a.bin arrived changed"
[ "$(field c.out sha256)" = "$(field l.out sha256)" ] || fail "digests differ: $(cat c.out l.out)"
if command -v sha256sum > /dev/null; then
    [ "$(field c.out sha256)" = "$(sha256sum a.bin | cut -d' ' -f1)" ] || fail "the digest is not the file's"
fi
[ "$(field l.out outcome)" = completed ] || fail "receiver summary: $(cat l.out)"

# The listening side sends.
listen send b.bin
connect 10 receive --yes --to in-c
expect_status 0 $? "receiver"
wait $listener
expect_status 0 $? "sender"
cmp -s b.bin in-c/b.bin || fail "b.bin arrived changed"
[ "$(field l.out sha256)" = "$(field c.out sha256)" ] || fail "digests differ: $(cat l.out c.out)"

# Several files and a folder over one connection, as the desktop sends them: the
# files of a sub-folder go under their path as one name; one summary line each.
mkdir -p tree/sub in-m
head -c 3000 /dev/urandom > tree/x.bin
head -c 4080 /dev/urandom > tree/sub/y.bin
: > tree/sub/empty.txt
listen receive --yes --to in-m
connect 10 send b.bin tree
expect_status 0 $? "sender of several"
wait $listener
expect_status 0 $? "receiver of several"
dash=$(printf '\342\200\223')
cmp -s b.bin in-m/b.bin || fail "b.bin of several arrived changed"
cmp -s tree/x.bin in-m/x.bin || fail "x.bin of a folder arrived changed"
cmp -s tree/sub/y.bin "in-m/sub $dash y.bin" || fail "sub/y.bin did not arrive as \"sub $dash y.bin\": $(ls in-m)"
cmp -s tree/sub/empty.txt "in-m/sub $dash empty.txt" || fail "an empty file of a sub-folder did not arrive"
[ "$(ls in-m | wc -l)" -eq 4 ] || fail "files received: $(ls in-m)"
[ "$(grep -c '^sent .* outcome=completed' c.out)" -eq 4 ] || fail "sender summaries: $(cat c.out)"
[ "$(grep -c '^received .* outcome=completed' l.out)" -eq 4 ] || fail "receiver summaries: $(cat l.out)"

# Asked without a terminal and with no input, the receiver declines.
listen receive --to in-l
connect 10 send b.bin
expect_status 3 $? "sender of a declined file"
wait $listener
expect_status 3 $? "receiver that declined"
[ ! -e in-l/b.bin ] || fail "a declined file was written"

# Nobody listens any more on that port.
connect 0.3
expect_status 6 $? "connect without a server"

"$cli" listen send no-such-file > /dev/null 2>&1
expect_status 1 $? "send of a missing file"
"$cli" listen --bogus > /dev/null 2> usage.err
expect_status 2 $? "unknown option"
grep -q "^Usage: tandem-cli" usage.err || fail "no usage on a usage error"
"$cli" --help > help.out
expect_status 0 $? "--help"
grep -q "Exit status" help.out || fail "--help tells no exit statuses"

[ $failures -eq 0 ] && echo "all passed"
[ $failures -eq 0 ]
