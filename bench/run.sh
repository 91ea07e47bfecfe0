#!/usr/bin/env bash
# Builds the benchmark (Release, in build-bench/) and prints its table of figures.
# Arguments go to the driver, e.g.  bench/run.sh --large  (adds the 5 GiB file).
# The veth figure needs root: it makes two network namespaces of its own.
set -euo pipefail
TOP="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$TOP/build-bench"
cmake -S "$TOP" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DTANDEM_BENCH=ON >/dev/null
cmake --build "$BUILD" --parallel "$(nproc)" --target tandem_bench >/dev/null
exec "$BUILD/bench/tandem_bench" "$@"
