#!/usr/bin/env bash
# Chat between two processes over a path with delay: the two namespaces of
# netns.sh, joined by a VDE hub and a wirefilter that delays both directions by
# DELAY ms (so the round trip is twice that).
#   bench/link.sh [DELAY_MS] [BUILD_DIR]      (as root; needs vde2)
set -euo pipefail
delay="${1:-50}"
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${2:-$top/build-bench}"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTANDEM_BENCH=ON >/dev/null
cmake --build "$build" --parallel 8 --target tandem_bench_link >/dev/null
tool="$build/bench/tandem_bench_link"
run="$(mktemp -d)" name="tdlink$$"
trap '"$top/bench/netns.sh" down "$name" "$run"' EXIT
"$top/bench/netns.sh" up "$name" delay "$delay" "$run"
ip netns exec "$name-s" "$tool" listen >"$run/listen.log" 2>&1 &
listener=$!
sleep 0.5
ip netns exec "$name-c" "$tool" connect 198.18.0.1 >"$run/send.log" 2>&1 || true
sleep 2
kill "$listener" 2>/dev/null || true
wait "$listener" 2>/dev/null || true
echo "sender:";   cat "$run/send.log"
echo "receiver:"; cat "$run/listen.log"
