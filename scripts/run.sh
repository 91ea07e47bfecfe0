#!/usr/bin/env bash
# Builds the programs alone (no tests, no benchmarks) into build/, quietly, and
# starts the desktop program. Without a display the build is still made (the
# terminal peer needs none), and it says how to start the program.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

# Every program, and what `cmake --install build` installs with them.
build "$TOP/build" all -DBUILD_TESTING=OFF -DTANDEM_BENCH=OFF

if [[ -z ${DISPLAY-} && -z ${WAYLAND_DISPLAY-} && -z ${QT_QPA_PLATFORM-} ]]; then
    echo "Built build/tandem and build/cli/tandem-cli."
    echo "There is no display to show Tandem's windows on: start build/tandem from a desktop" \
         "session, or with DISPLAY (X11) or WAYLAND_DISPLAY (Wayland) set to the display to use."
    echo "build/cli/tandem-cli is ready and needs no display: build/cli/tandem-cli listen, or build/cli/tandem-cli connect HOST."
    exit 0
fi
# Qt's Wayland platform is a package of its own; without it Qt would fall back to
# X11 (XWayland) where there is one.
if [[ -n ${WAYLAND_DISPLAY-} ]]; then
    need_packages --optional qt6-wayland
fi
exec "$TOP/build/tandem" "$@"
