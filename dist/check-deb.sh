#!/usr/bin/env bash
# Checks the .deb as a new user meets it: in a clean Debian 12 chroot (made once
# with debootstrap, then copied for every run), `apt-get install ./tandem_*.deb`
# must pull in every dependency, the Exec line of the installed menu entry must
# bring up the Connect window (shown on an Xvfb of this machine, screenshot taken),
# and two installed programs must pass the end-to-end test (tests/e2e/e2e.py).
# Slow, needs root and the Debian mirror; not part of the tests.
#
#   dist/check-deb.sh [tandem_X_Y.deb]     (without one, builds it in build-deb/)
# Environment: TANDEM_CHROOT (default /var/tmp/tandem-chroot), TANDEM_DISPLAY (:11),
# TANDEM_E2E_DISPLAY (21, for the end-to-end test),
# TANDEM_SHOT (where the screenshot goes, default /var/tmp/tandem-check-deb.png).
set -euo pipefail
TOP="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BASE="${TANDEM_CHROOT:-/var/tmp/tandem-chroot}"
RUN="$BASE-run"
DISPLAY_NUMBER="${TANDEM_DISPLAY:-:11}"
E2E_DISPLAY="${TANDEM_E2E_DISPLAY:-21}"
SHOT="${TANDEM_SHOT:-/var/tmp/tandem-check-deb.png}"

[[ $(id -u) -eq 0 ]] || { echo "check-deb.sh needs root (debootstrap, chroot)" >&2; exit 1; }
for tool in debootstrap Xvfb openbox xdotool import; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: apt-get install debootstrap xvfb openbox xdotool imagemagick" >&2; exit 1; }
done

step() { echo "== $*"; }

if (($#)); then
    DEB="$(realpath "$1")"
else
    step "building the package in build-deb/"
    cmake -S "$TOP" -B "$TOP/build-deb" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTANDEM_BENCH=OFF >/dev/null
    cmake --build "$TOP/build-deb" --parallel "$(nproc)" >/dev/null
    (cd "$TOP/build-deb" && rm -f tandem_*.deb && cpack -G DEB >/dev/null)
    DEB="$(ls "$TOP"/build-deb/tandem_*.deb)"
fi
echo "package: $DEB"

if [[ ! -x $BASE/bin/sh ]]; then
    # The machine's own Debian mirror: the first URI of a sources entry for Debian proper.
    mirror="$(grep -rhoE 'https?://[^ ]+/debian/?( |$)' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null \
              | head -n1 | tr -d ' ')"
    mirror="${mirror:-http://deb.debian.org/debian}"
    step "debootstrap bookworm into $BASE from $mirror (once)"
    debootstrap --variant=minbase bookworm "$BASE" "$mirror" >/dev/null
fi

cleanup()
{
    set +e
    [[ -n ${PROGRAM_PID-} ]] && kill "$PROGRAM_PID" 2>/dev/null
    [[ -n ${WM_PID-} ]] && kill "$WM_PID" 2>/dev/null
    [[ -n ${XVFB_PID-} ]] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    if [[ -n ${WORK-} ]]; then
        mountpoint -q "$RUN$WORK" && umount -l "$RUN$WORK"
        rm -rf "$WORK"
    fi
    for mount in tmp/.X11-unix dev/pts dev sys proc; do
        mountpoint -q "$RUN/$mount" && umount -l "$RUN/$mount"
    done
    rm -rf "$RUN"
}
trap cleanup EXIT

step "fresh copy of the clean chroot"
rm -rf "$RUN"
cp -a "$BASE" "$RUN"
mount -t proc proc "$RUN/proc"
mount --rbind /sys "$RUN/sys"
mount --rbind /dev "$RUN/dev"
cp /etc/resolv.conf "$RUN/etc/resolv.conf"
cp "$DEB" "$RUN/tmp/"
in_chroot() { chroot "$RUN" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

step "apt-get install ./$(basename "$DEB")"
in_chroot apt-get update -qq
in_chroot env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "/tmp/$(basename "$DEB")" >"$RUN/tmp/apt.log" 2>&1 \
    || { cat "$RUN/tmp/apt.log" >&2; echo "FAILED: apt-get install" >&2; exit 1; }
grep -E 'newly installed' "$RUN/tmp/apt.log"
if in_chroot ldd /usr/bin/tandem | grep 'not found'; then
    echo "FAILED: libraries missing in the chroot" >&2
    exit 1
fi

desktop="$RUN/usr/share/applications/org.tandem.Tandem.desktop"
for file in "$desktop" "$RUN/usr/share/icons/hicolor/scalable/apps/org.tandem.Tandem.svg" \
            "$RUN/usr/share/icons/hicolor/48x48/apps/org.tandem.Tandem.png" \
            "$RUN/usr/share/metainfo/org.tandem.Tandem.metainfo.xml" "$RUN/usr/share/man/man1/tandem.1.gz"; do
    [[ -f $file ]] || { echo "FAILED: not installed: ${file#"$RUN"}" >&2; exit 1; }
done
# The Exec line without its field codes (%f, %U, ...), as a menu would run it.
exec_line="$(sed -n 's/^Exec=//p' "$desktop" | head -n1 | sed 's/ *%[a-zA-Z]//g')"
echo "menu entry runs: $exec_line"

step "starting the menu entry on Xvfb $DISPLAY_NUMBER"
if [[ -e /tmp/.X${DISPLAY_NUMBER#:}-lock ]]; then
    echo "display $DISPLAY_NUMBER is in use: set TANDEM_DISPLAY to a free one" >&2
    exit 1
fi
Xvfb "$DISPLAY_NUMBER" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 200); do
    kill -0 "$XVFB_PID" 2>/dev/null || { echo "Xvfb could not start on $DISPLAY_NUMBER (in use? set TANDEM_DISPLAY)" >&2; exit 1; }
    DISPLAY="$DISPLAY_NUMBER" xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.05
done
DISPLAY="$DISPLAY_NUMBER" openbox >/dev/null 2>&1 &
WM_PID=$!
# A window mapped while openbox is still starting may never be shown: wait until
# it answers for its desktops.
for _ in $(seq 200); do
    DISPLAY="$DISPLAY_NUMBER" xdotool get_num_desktops >/dev/null 2>&1 && break
    sleep 0.05
done
mkdir -p "$RUN/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$RUN/tmp/.X11-unix"
in_chroot DISPLAY="$DISPLAY_NUMBER" sh -c "exec $exec_line" >"$RUN/tmp/tandem.log" 2>&1 &
PROGRAM_PID=$!

window=""
for _ in $(seq 600); do
    window="$(DISPLAY="$DISPLAY_NUMBER" xdotool search --onlyvisible --name '^Connect$' 2>/dev/null | head -n1 || true)"
    [[ -n $window ]] && break
    kill -0 "$PROGRAM_PID" 2>/dev/null || break
    sleep 0.1
done
if [[ -z $window ]]; then
    if kill -0 "$PROGRAM_PID" 2>/dev/null; then
        echo "FAILED: no Connect window within 60 s; the program said:" >&2
    else
        echo "FAILED: the program ended without a Connect window; it said:" >&2
    fi
    cat "$RUN/tmp/tandem.log" >&2
    exit 1
fi
# The picture once the window has painted: its own contents show text, so many colours.
for _ in $(seq 100); do
    colours="$(DISPLAY="$DISPLAY_NUMBER" import -window "$window" png:- 2>/dev/null | convert png:- -format %k info: 2>/dev/null || echo 0)"
    ((colours > 8)) && break
    sleep 0.1
done
DISPLAY="$DISPLAY_NUMBER" import -window root "$SHOT"
echo "Connect window up (screenshot: $SHOT); program output:"
cat "$RUN/tmp/tandem.log"
kill -0 "$PROGRAM_PID" || { echo "FAILED: the program ended" >&2; exit 1; }
kill "$PROGRAM_PID"
wait "$PROGRAM_PID" 2>/dev/null || true
PROGRAM_PID=""

# The installed program, as the menu entry starts it, through the whole
# end-to-end test: the test's folder is mounted at the same path in the chroot, so
# the paths it types into the dialogs mean the same on both sides.
step "end-to-end test of the installed program"
WORK="$(mktemp -d /var/tmp/tandem-check-deb-e2e.XXXXXX)"
mkdir -p "$RUN$WORK"
mount --bind "$WORK" "$RUN$WORK"
cat >"$WORK/tandem-in-chroot" <<WRAPPER
#!/bin/sh
exec chroot "$RUN" /usr/bin/env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="\$HOME" \
    XDG_RUNTIME_DIR="\$XDG_RUNTIME_DIR" DISPLAY="\$DISPLAY" QT_QPA_PLATFORM="\$QT_QPA_PLATFORM" \
    sh -c 'cd "\$HOME" && exec $exec_line'
WRAPPER
chmod +x "$WORK/tandem-in-chroot"
if ! python3 "$TOP/tests/e2e/e2e.py" --tandem "$WORK/tandem-in-chroot" --workdir "$WORK/run" --display "$E2E_DISPLAY"; then
    echo "FAILED: the end-to-end test of the installed program" >&2
    exit 1
fi
echo "PASSED: installed with its dependencies, started from the menu entry, end-to-end test passed"
