#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs them there; any report fails the run.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
build "$TOP/build-asan" all -DBUILD_TESTING=ON -DTANDEM_BENCH=OFF -DTANDEM_WERROR=ON \
    "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined"
cd "$TOP/build-asan"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS-}"
echo "Running the tests under ASan and UBSan ..."
rm -f junit.xml
# The end-to-end tests drive whole programs under a display, and the package's
# lintian check looks at what is shipped: neither says more under the sanitizers.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --exclude-regex "^e2e_|^deb_lintian$" \
    --output-junit "$TOP/build-asan/junit.xml"
