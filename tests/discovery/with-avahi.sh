#!/usr/bin/env bash
# Runs a command inside a network and mount namespace of its own, with a system
# bus and an Avahi daemon of its own, on the loopback device alone: nothing leaves
# the machine and nothing of the machine's own bus or daemon is touched.
#
#   with-avahi.sh COMMAND [ARGS...]
#
# Exits 77 (a skipped test) when it cannot make such a place.
set -euo pipefail
SKIP=77
PACKAGES=(dbus avahi-daemon avahi-utils)

skip() {
    echo "SKIP: $*" >&2
    exit "$SKIP"
}

# Programs of the system that this needs, and their Debian packages.
TOOLS=(ip:iproute2 unshare:util-linux nsenter:util-linux)

if [[ "${1:-}" != --inside ]]; then
    (($#)) || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }
    missing=()
    for package in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    for tool in "${TOOLS[@]}"; do
        command -v "${tool%%:*}" >/dev/null || missing+=("${tool#*:}")
    done
    if ((${#missing[@]})); then
        [[ $(id -u) -eq 0 ]] || skip "needs root and the Debian packages ${missing[*]}"
        echo "Installing ${missing[*]} ..." >&2
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >&2 \
            || skip "could not install the Debian packages ${missing[*]}"
    fi
    [[ $(id -u) -eq 0 ]] || skip "needs root for a network and mount namespace with its own system bus"
    # A process namespace too, whose first process is this script: when it ends,
    # or whoever started it is killed (a test's timeout), the kernel ends every
    # process left in there, the daemons included.
    namespaces=(-n -m --propagation private --pid --fork --kill-child --mount-proc)
    unshare "${namespaces[@]}" true 2>/dev/null || skip "cannot make network, mount and process namespaces here"
    exec unshare "${namespaces[@]}" "$0" --inside "$@"
fi
shift

ip link set lo up
ip link set lo multicast on
# Duplicate address detection off: link-local addresses are there at once.
{ echo 0 >/proc/sys/net/ipv6/conf/default/accept_dad; } 2>/dev/null || true

# A bus and a daemon of our own: fresh /run directories, seen only in here.
for dir in /run/dbus /run/avahi-daemon; do
    if [[ -d $dir ]]; then
        mount -t tmpfs tmpfs "$dir"
    else
        # Not made on the machine itself: a tmpfs over /run holds it instead.
        mount -t tmpfs tmpfs /run
        mkdir -p /run/dbus /run/avahi-daemon /run/lock /run/user
        ln -s /dev/shm /run/shm
        break
    fi
done

work=$(mktemp -d)
neighbour=""
end_neighbour() {
    if [[ -n $neighbour ]]; then
        nsenter -t "$neighbour" -n -m avahi-daemon -k 2>/dev/null || true
        nsenter -t "$neighbour" -n -m sh -c 'kill "$(cat /run/dbus/pid)"' 2>/dev/null || true
        kill "$neighbour" 2>/dev/null || true
        neighbour=""
    fi
    ip link del tandem0 2>/dev/null || true
    unset TANDEM_NEIGHBOUR
}
cleanup() {
    avahi-daemon -k 2>/dev/null || true
    [[ -f /run/dbus/pid ]] && kill "$(cat /run/dbus/pid)" 2>/dev/null || true
    end_neighbour
    rm -rf "$work"
}
trap cleanup EXIT

daemon_conf() { # FILE INTERFACES HOST-NAME
    cat >"$1" <<CONF
[server]
host-name=$3
use-ipv4=yes
use-ipv6=yes
allow-interfaces=$2
enable-dbus=yes
ratelimit-interval-usec=1000000
ratelimit-burst=1000
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
CONF
}

# A neighbour on a link of our own: its own network and mount namespaces, bus and
# daemon, standing for another machine on the network. It is made whole or not at
# all: without it (or its link) the tests that need it skip.
make_neighbour() {
    ip link add tandem0 type veth peer name tandem1
    unshare -n -m --propagation private sh -c \
        'mount -t tmpfs tmpfs /run && mkdir -p /run/dbus /run/avahi-daemon && touch /run/ready && exec sleep infinity' &
    local pid=$!
    echo "$pid" >"$work/neighbour.pid"
    local tries=0
    until nsenter -t "$pid" -m test -f /run/ready 2>/dev/null; do
        ((++tries < 100))
        sleep 0.05
    done
    local inside=(nsenter -t "$pid" -n -m)
    ip link set tandem1 netns "$pid"
    "${inside[@]}" sh -c 'echo 0 >/proc/sys/net/ipv6/conf/default/accept_dad; echo 0 >/proc/sys/net/ipv6/conf/tandem1/accept_dad'
    "${inside[@]}" ip link set lo up
    "${inside[@]}" ip addr add 10.77.0.2/24 dev tandem1
    "${inside[@]}" ip link set tandem1 up
    ip addr add 10.77.0.1/24 dev tandem0
    ip link set tandem0 up
    daemon_conf "$work/neighbour.conf" tandem1 neighbour
    "${inside[@]}" dbus-daemon --system --fork
    "${inside[@]}" avahi-daemon --daemonize --no-drop-root --no-chroot -f "$work/neighbour.conf"
}
# In a subshell of its own, outside any condition, so that its first failing step
# ends it (errexit is ignored under if and ||).
set +e
(set -e; make_neighbour)
made=$?
set -e
[[ -s $work/neighbour.pid ]] && neighbour=$(cat "$work/neighbour.pid")
if ((made == 0)); then
    export TANDEM_NEIGHBOUR="nsenter -t $neighbour -n -m --"
else
    end_neighbour
    echo "no neighbour namespace here (its set-up failed, and is undone); its tests skip" >&2
fi

daemon_conf "$work/avahi-daemon.conf" lo,tandem0 tandem
dbus-daemon --system --fork
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=/run/dbus/system_bus_socket

# The test starts and stops the daemon itself with these.
export TANDEM_AVAHI_START="avahi-daemon --daemonize --no-drop-root --no-chroot -f $work/avahi-daemon.conf"
export TANDEM_AVAHI_STOP="avahi-daemon -k"
$TANDEM_AVAHI_START

"$@"
