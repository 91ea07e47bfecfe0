#!/usr/bin/env bash
# Builds the program and its tests into build-test/, installing what is missing,
# and runs every test headless. The end-to-end tests drive the real program under
# Xvfb and under a headless sway (Wayland); without xvfb, xdotool and openbox, or
# sway, wtype, grim and Qt's Wayland plugin, they are skipped, and the portal test
# without Qt's portal theme.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
need_packages --optional xvfb xdotool openbox x11-utils qt6-xdgdesktopportal-platformtheme
need_packages --optional imagemagick tesseract-ocr tesseract-ocr-eng
need_packages --optional sway wtype grim qt6-wayland dbus
build "$TOP/build-test" all -DBUILD_TESTING=ON -DTANDEM_BENCH=OFF -DTANDEM_WERROR=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
cd "$TOP/build-test"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)"
"$TOP/scripts/lint.sh"
"$TOP/scripts/sanitize.sh"
