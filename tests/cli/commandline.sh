#!/bin/sh
# --help and --version of both programs: exit 0 without a display and without
# starting anything (nothing listens), the version being the project's. The
# desktop program takes Qt's standard options beside them, as every Qt program
# does; any other argument is refused with a usage line, exit 2.
# Usage: commandline.sh TANDEM TANDEM_CLI VERSION
set -u
tandem=$1
cli=$2
version=$3
fail=0
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

check() { # expected-status expected-output-pattern command...
    want=$1 pattern=$2
    shift 2
    out=$(timeout 10 "$@" 2>&1)
    got=$?
    if [ "$got" != "$want" ] || ! printf '%s\n' "$out" | grep -q -- "$pattern"; then
        echo "FAIL: $* gave $got (wanted $want) and: $out"
        fail=1
    fi
}

check 0 "^tandem $version\$" "$tandem" --version
check 0 "^tandem $version\$" "$tandem" -V
check 0 '^Usage: tandem' "$tandem" --help
check 0 '\-\-version' "$tandem" -h
check 2 '^Usage: tandem' "$tandem" --bogus
check 2 '^Usage: tandem' "$tandem" somewhere
check 0 "^tandem $version\$" "$tandem" -style fusion --version
check 0 "^tandem $version\$" "$tandem" -style=fusion -reverse -V
check 0 "^tandem $version\$" "$tandem" --reverse -geometry 400x300+10+10 --version
check 0 "^tandem $version\$" "$tandem" -qwindowgeometry 400x300 -stylesheet none.qss -widgetcount --version
check 0 '^Usage: tandem' "$tandem" -platform offscreen --help
check 2 '^Usage: tandem' "$tandem" -style
check 2 '^Usage: tandem' "$tandem" -style fusion --bogus
# Taken, and then there is no display to show the windows on.
check 1 'no display' "$tandem" -style fusion -reverse
check 1 'no display' "$tandem" --port 4051
check 2 'from 1 to 65535' "$tandem" --port 0
check 2 'from 1 to 65535' "$cli" --port 70000 listen
# A drop box takes files from several peers: nothing else goes with --many.
check 2 'many goes with listen and receive' "$cli" listen --many send a.bin
check 2 'many goes with listen and receive' "$cli" listen --many receive --chat
check 2 'many goes with listen and receive' "$cli" listen --many
check 2 'many goes with listen and receive' "$cli" connect somewhere --many receive
check 2 'from 1 to 64' "$cli" listen --many receive --max-peers 0
check 2 'from 1 to 64' "$cli" listen --many receive --max-peers 65
check 2 'max-peers goes with --many' "$cli" listen receive --max-peers 4
check 0 "^tandem-cli $version\$" "$cli" --version
check 0 '^Usage: tandem-cli' "$cli" --help
check 0 "^tandem-cli $version\$" "$cli" listen --version
[ $fail = 0 ] && echo "all passed"
exit $fail
