#!/usr/bin/env bash
# Makes the README's pictures the way the end-to-end test uses the program: two
# real programs under Xvfb and openbox, driven with xdotool, in a network namespace
# of their own (needs root). Writes every picture in doc/screenshots/, then the
# same in German and in Arabic (written right to left) in doc/screenshots/de/ and
# doc/screenshots/ar/.
#   TANDEM_E2E_DISPLAY=N picks the X display (default: the first free one).
set -euo pipefail
TOP="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$TOP/scripts/setup.sh"
need_packages xvfb xdotool openbox imagemagick
build "$TOP/build" tandem -DBUILD_TESTING=OFF -DTANDEM_BENCH=OFF
python3 "$TOP/tests/e2e/e2e.py" --tandem "$TOP/build/tandem" --shots "$TOP/doc/screenshots"
for language in de ar; do
  python3 "$TOP/tests/e2e/e2e.py" --tandem "$TOP/build/tandem" --shots "$TOP/doc/screenshots" --language "$language"
done
