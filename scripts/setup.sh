#!/usr/bin/env bash
# Sourced by run.sh and test.sh: installs what is missing, and builds quietly.
set -euo pipefail

TOP="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# qt6-tools-dev and qt6-l10n-tools make the catalogues; qt6-translations-l10n holds
# Qt's own, which the programs load beside them.
PACKAGES=(cmake make g++ qt6-base-dev libssl-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n)

# The optional packages that are missing after need_packages: the tests that need
# them are skipped (test.sh names them in its summary).
NOT_INSTALLED=()

# Installs the named Debian packages that are missing when run as root; otherwise
# names them and fails (or, with --optional first, only names them). Optional ones
# that cannot be installed together are tried one by one, so that one package the
# mirror lacks keeps no other out.
need_packages()
{
    local optional=0
    if [[ ${1-} == --optional ]]; then
        optional=1
        shift
    fi
    local missing=() package
    for package in "$@"; do
        installed "$package" || missing+=("$package")
    done
    ((${#missing[@]})) || return 0
    if [[ $(id -u) -eq 0 ]]; then
        echo "Installing ${missing[*]} ..."
        export DEBIAN_FRONTEND=noninteractive
        if ! { apt-get update -qq && apt-get install -y -qq "${missing[@]}"; } >/dev/null; then
            ((optional)) || exit 1
            for package in "${missing[@]}"; do
                installed "$package" || apt-get install -y -qq "$package" >/dev/null 2>&1 \
                    || NOT_INSTALLED+=("$package")
            done
            ((${#NOT_INSTALLED[@]} == 0)) \
                || echo "Could not install ${NOT_INSTALLED[*]}: tests that need them are skipped" >&2
        fi
    elif ((optional)); then
        NOT_INSTALLED+=("${missing[@]}")
        echo "Not installed (tests that need them are skipped): ${missing[*]}" >&2
    else
        echo "These Debian packages are missing: ${missing[*]}" >&2
        echo "Install them first, $(install_command "${missing[@]}")" >&2
        exit 1
    fi
}

# How this user installs packages: with sudo where there is one (a minimal Debian
# has none), else as root.
install_command()
{
    if [[ $(id -u) -ne 0 ]] && command -v sudo >/dev/null 2>&1; then
        echo "with:  sudo apt-get install $*"
    else
        echo "as root:  apt-get install $*"
    fi
}

installed()
{
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# build DIR TARGET [cmake options...]: configures and builds DIR, printing one line;
# the whole log only when something fails (it stays in DIR/build.log).
build()
{
    local dir="$1" target="$2"
    shift 2
    mkdir -p "$dir"
    local log="$dir/build.log"
    echo "Building $target in ${dir#"$TOP"/}/ ..."
    if ! { cmake -S "$TOP" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" \
           && cmake --build "$dir" --parallel "$(nproc)" --target "$target"; } >"$log" 2>&1; then
        cat "$log" >&2
        echo "The build failed; the log above is in $log" >&2
        exit 1
    fi
}

need_packages "${PACKAGES[@]}"
