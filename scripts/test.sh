#!/usr/bin/env bash
# Builds the program and its tests into build-test/, installing what is missing,
# and runs every test headless. The end-to-end test drives the real program under
# Xvfb; without xvfb, xdotool and openbox it is skipped, and the portal test
# without Qt's portal theme.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
need_packages --optional xvfb xdotool openbox qt6-xdgdesktopportal-platformtheme
build "$TOP/build-test" all -DBUILD_TESTING=ON -DTANDEM_BENCH=OFF -DTANDEM_WERROR=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
cd "$TOP/build-test"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)"
"$TOP/scripts/lint.sh"
"$TOP/scripts/sanitize.sh"
