#!/usr/bin/env bash
# Two network namespaces for the benchmark, NAME-s with 198.18.0.1 and NAME-c with
# 198.18.0.2 (the range set aside for benchmarks), MTU 1500, joined by
#   netns.sh up NAME veth              a veth pair, or
#   netns.sh up NAME delay MS DIR      a VDE hub and a wirefilter that delays every
#                                      frame MS ms each way (this kernel has no netem);
#   netns.sh down NAME [DIR]           removes them again.
# As root; the delay needs vde2. DIR keeps the hub's socket, pid files and logs.
set -euo pipefail
what=$1 name=$2
s="$name-s" c="$name-c"
down()
{
    local dir=${1:-}
    if [[ -n $dir ]]; then
        if [[ -f $dir/filter.pid ]]; then pkill -P "$(cat "$dir/filter.pid")" || true; fi
        if [[ -f $dir/hub.pid ]]; then kill "$(cat "$dir/hub.pid")" || true; fi
    fi
    ip netns del "$s" 2>/dev/null || true
    ip netns del "$c" 2>/dev/null || true
}
if [[ $what == down ]]; then
    down "${3:-}"
    exit 0
fi
kind=$3 delay=${4:-} dir=${5:-}
[[ $(id -u) == 0 ]] || { echo "making network namespaces needs root"; exit 1; }
if [[ $kind == delay ]] && ! command -v vde_switch >/dev/null; then
    echo "vde_switch is missing (install vde2)"
    exit 1
fi
trap 'down "$dir"' ERR
ip netns add "$s"
ip netns add "$c"
if [[ $kind == veth ]]; then
    ip link add td0 netns "$s" type veth peer name td0 netns "$c"
else
    # The hub makes the server's tap; the wirefilter, holding a pipe as its
    # console, makes the client's.
    mkdir -p "$dir"
    ip netns exec "$s" vde_switch --daemon --hub --tap td0 --sock "$dir/hub" --pidfile "$dir/hub.pid" \
        </dev/null >"$dir/hub.log" 2>&1
    ip netns exec "$c" setsid -f sh -c "echo \$\$ > $dir/filter.pid; sleep infinity | wirefilter -v $dir/hub:tap://td0 -d $delay" \
        </dev/null >"$dir/filter.log" 2>&1
    for _ in $(seq 100); do
        ip -n "$c" link show td0 >/dev/null 2>&1 && break
        sleep 0.05
    done
fi
ip -n "$s" addr add 198.18.0.1/30 dev td0
ip -n "$c" addr add 198.18.0.2/30 dev td0
for ns in "$s" "$c"; do
    ip -n "$ns" link set td0 mtu 1500 up
    ip -n "$ns" link set lo up
done
