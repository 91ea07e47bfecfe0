#!/usr/bin/env bash
# Chat between two processes over a path with delay: two network namespaces of
# our own, each with a tap device, joined by a vde hub and a wirefilter that
# delays both directions by DELAY ms (so the round trip is twice that).
#   bench/link.sh [DELAY_MS] [BUILD_DIR]      (as root; needs vde2)
set -euo pipefail
delay="${1:-50}"
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${2:-$top/build-bench}"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTANDEM_BENCH=ON >/dev/null
cmake --build "$build" --parallel 8 --target tandem_bench_link >/dev/null
tool="$build/bench/tandem_bench_link"
run="$(mktemp -d)"
a="tdlink$$a" b="tdlink$$b"
cleanup()
{
    [[ -f $run/switch.pid ]] && kill "$(cat "$run/switch.pid")" 2>/dev/null || true
    pkill -P "$(cat "$run/filter.pid" 2>/dev/null || echo 0)" 2>/dev/null || true
    ip netns del "$a" 2>/dev/null || true
    ip netns del "$b" 2>/dev/null || true
}
trap cleanup EXIT
ip netns add "$a"
ip netns add "$b"
for ns in "$a" "$b"; do
    ip -n "$ns" link set lo up
done
ip -n "$a" tuntap add dev tap0 mode tap
ip -n "$b" tuntap add dev tap0 mode tap
ip -n "$a" addr add 10.77.0.1/24 dev tap0
ip -n "$b" addr add 10.77.0.2/24 dev tap0
ip -n "$a" link set tap0 up
ip -n "$b" link set tap0 up
ip netns exec "$a" vde_switch --daemon --hub --tap tap0 --sock "$run/sw" --pidfile "$run/switch.pid" \
    </dev/null >"$run/switch.log" 2>&1
sleep 0.5
ip netns exec "$b" setsid -f sh -c "echo \$\$ > $run/filter.pid; sleep infinity | wirefilter -v $run/sw:tap://tap0 -d $delay" \
    </dev/null >"$run/filter.log" 2>&1
sleep 1
ip netns exec "$a" "$tool" listen >"$run/listen.log" 2>&1 &
listener=$!
sleep 0.5
ip netns exec "$b" "$tool" connect 10.77.0.1 >"$run/send.log" 2>&1 || true
sleep 2
kill "$listener" 2>/dev/null || true
wait "$listener" 2>/dev/null || true
echo "sender:";   cat "$run/send.log"
echo "receiver:"; cat "$run/listen.log"
