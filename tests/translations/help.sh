#!/bin/sh
# tandem-cli --help in the user's language: German and French as LANGUAGE, LANG
# or LC_MESSAGES ask; the C locale and English give the texts as written, byte for
# byte (help-C.txt).
# Usage: help.sh TANDEM_CLI HELP_C
set -u
cli=$1
written=$2
fail=0
out=$(mktemp)
trap 'rm -f "$out"' EXIT

# run_in ENV...: runs --help with only these locale variables set.
run_in() {
    env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG "$@" "$cli" --help >"$out" 2>&1
}
same() {
    run_in "$@"
    if ! cmp -s "$out" "$written"; then
        echo "FAIL: with $*, --help differs from the written texts:"
        diff "$written" "$out" | head -20
        fail=1
    fi
}
speaks() { # first-line env...
    first=$1
    shift
    run_in "$@"
    if [ "$(head -n 1 "$out")" != "$first" ]; then
        echo "FAIL: with $*, --help begins: $(head -n 1 "$out")"
        fail=1
    fi
}

same LANG=C
same LC_ALL=C
same LANG=C.UTF-8
same LANG=en_US.UTF-8
same LANGUAGE=en_GB:de LANG=de_DE.UTF-8
speaks 'Aufruf: tandem-cli [--nick NAME] [--port PORT] (listen [--from HOST]... [--no-announce]' LANGUAGE=de LANG=C.UTF-8
speaks 'Aufruf: tandem-cli [--nick NAME] [--port PORT] (listen [--from HOST]... [--no-announce]' LANG=de_DE.UTF-8
speaks 'Aufruf: tandem-cli [--nick NAME] [--port PORT] (listen [--from HOST]... [--no-announce]' LANG=C.UTF-8 LC_MESSAGES=de_AT.UTF-8
speaks 'Usage : tandem-cli [--nick NAME] [--port PORT] (listen [--from HOST]... [--no-announce]' LANG=fr_FR.UTF-8
speaks 'Usage : tandem-cli [--nick NAME] [--port PORT] (listen [--from HOST]... [--no-announce]' LANGUAGE=es:fr LANG=C.UTF-8
# What scripts read stays as it is in every language.
run_in LANG=de_DE.UTF-8
grep -q '^  sent name="a.iso" outcome=completed bytes=5000 size=5000 seconds=0.012 rate=416666 sha256=...$' "$out" \
    || { echo "FAIL: the summary line changed in German"; fail=1; }
[ $fail = 0 ] && echo "all passed"
exit $fail
