#!/bin/sh
# dist/lint-deb.sh BUILD_DIR SCRATCH_DIR [hardened|plain]: makes the .deb of
# BUILD_DIR in SCRATCH_DIR and has lintian check it. Fails on any error, and for a
# hardened build (Release and the like) on the notes that say the binaries lost
# their flags. Exit 77 (skipped) without lintian or cpack's tools.
set -eu
build="$1"
scratch="$2"
kind="${3:-hardened}"
# cpack's shared library dependencies need dpkg-shlibdeps and file.
missing=""
for tool in lintian:lintian dpkg-shlibdeps:dpkg-dev file:file; do
    command -v "${tool%%:*}" >/dev/null 2>&1 || missing="$missing ${tool#*:}"
done
if [ -n "$missing" ]; then
    echo "SKIP: needs lintian, dpkg-shlibdeps and file (Debian packages:$missing)"
    exit 77
fi
rm -rf "$scratch"
mkdir -p "$scratch"
(cd "$build" && cpack -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1) || {
    cat "$scratch/cpack.log"
    echo "cpack failed"
    exit 1
}
deb="$(ls "$scratch"/tandem_*.deb)"
status=0
lintian --info --display-info --allow-root "$deb" >"$scratch/lintian.txt" 2>&1 || status=$?
cat "$scratch/lintian.txt"
if [ "$status" -ne 0 ] || grep -q '^E: ' "$scratch/lintian.txt"; then
    echo "lintian finds errors in $(basename "$deb")"
    exit 1
fi
if [ "$kind" = hardened ] && grep -E '^[A-Z]: [^ ]+: hardening-no-(bindnow|fortify-functions|relro|pie)' "$scratch/lintian.txt"; then
    echo "the binaries in $(basename "$deb") are not hardened"
    exit 1
fi
rm -rf "$scratch"
echo "lintian: no errors in $(basename "$deb")"
