#!/usr/bin/env bash
# Builds the benchmark (Release, in build-bench/) and runs its scenarios, printing
# the table of figures. Arguments go to the driver, e.g.
#   bench/run.sh --large                          (adds the 5 GiB file)
#   bench/run.sh --only loopback,chat --repeat 5
# The veth and delay scenarios need root: bench/netns.sh makes network namespaces
# of their own; the delay's hub and filter come from vde2, installed here as root.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/setup.sh"
need_packages --optional vde2
build "$TOP/build-bench" tandem_bench -DCMAKE_BUILD_TYPE=Release -DTANDEM_BENCH=ON
exec "$TOP/build-bench/bench/tandem_bench" "$@"
