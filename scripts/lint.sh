#!/usr/bin/env bash
# Style and bug-prone constructs in our own sources: every file follows
# .clang-format, and clang-tidy (.clang-tidy) finds nothing. Takes the compile
# commands of build-test/, which test.sh configures.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
need_packages --optional clang-format clang-tidy
cd "$TOP"
sources=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)

if command -v clang-format >/dev/null; then
    echo "Checking the format of our sources ..."
    # shellcheck disable=SC2086
    clang-format --dry-run --Werror $sources
else
    echo "SKIP: the format check needs clang-format (Debian package clang-format)" >&2
fi

if ! command -v run-clang-tidy >/dev/null; then
    echo "SKIP: clang-tidy's check needs run-clang-tidy (Debian package clang-tidy)" >&2
elif [[ ! -f "$TOP/build-test/compile_commands.json" ]]; then
    echo "SKIP: clang-tidy's check needs build-test/compile_commands.json, which scripts/test.sh makes" >&2
else
    echo "Running clang-tidy ..."
    log=$(mktemp)
    # Every folder that holds our sources, and its headers: taken from the tree, so
    # that a new folder is checked from its first file.
    folders=$(printf '%s\n' $sources | sed -n 's|^\./||; s|/.*||p' | sort -u | paste -sd '|')
    if ! run-clang-tidy -p "$TOP/build-test" -quiet -j "$(nproc)" -header-filter="^$TOP/($folders)/" \
        "$TOP/($folders)/" >"$log" 2>&1 \
        || grep -qE "(warning|error):" "$log"; then
        grep -E -A3 "(warning|error):" "$log" >&2 || cat "$log" >&2
        rm -f "$log"
        echo "clang-tidy found problems." >&2
        exit 1
    fi
    rm -f "$log"
fi
