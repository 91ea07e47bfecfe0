#!/usr/bin/env bash
# Builds the program alone (no tests, no benchmarks) into build/, quietly, and
# starts it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

if [[ -z ${DISPLAY-} && -z ${WAYLAND_DISPLAY-} && -z ${QT_QPA_PLATFORM-} ]]; then
    echo "There is no display to show Tandem's windows on: run this from a desktop session," \
         "or set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland) to the display to use." >&2
    exit 1
fi

build "$TOP/build" tandem -DBUILD_TESTING=OFF -DTANDEM_BENCH=OFF
exec "$TOP/build/tandem" "$@"
