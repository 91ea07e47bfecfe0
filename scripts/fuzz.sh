#!/usr/bin/env bash
# Builds the session core's fuzz target with clang and libFuzzer into build-fuzz/
# and runs it for the given seconds (default 600) on a copy of the seed corpus.
# Whatever makes it crash or hang lands in tests/fuzz/found/: commit it, and the
# test command replays it from then on.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
need_packages clang libclang-rt-14-dev
seconds="${1:-600}"
build "$TOP/build-fuzz" fuzz_session -DCMAKE_CXX_COMPILER=clang++ -DTANDEM_FUZZ=ON -DTANDEM_WERROR=ON
work="$TOP/build-fuzz/fuzz-run"
mkdir -p "$work/corpus"
cp -n "$TOP"/tests/fuzz/corpus/* "$work/corpus/"
cd "$work"
QT_QPA_PLATFORM=offscreen "$TOP/build-fuzz/tests/fuzz_session" -max_total_time="$seconds" -timeout=10 \
    -max_len=4096 -print_final_stats=1 -artifact_prefix="$TOP/tests/fuzz/found/" corpus
