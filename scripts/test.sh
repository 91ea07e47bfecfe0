#!/usr/bin/env bash
# Builds the program and its tests into build-test/, installing what is missing,
# and runs every test headless; then the lint and the tests under the sanitizers.
# A step that fails lets the later ones run; a summary at the end says what ran,
# how each step ended and which tests were skipped and why. Exits non-zero when a
# step failed.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
set +e

# What the tests use beyond the build, installed as root (otherwise named).
TEST_PACKAGES=(
    iproute2 python3                                  # the end-to-end tests' namespaces and drivers
    xvfb xdotool openbox x11-utils                    # the end-to-end tests under X11
    sway wtype grim qt6-wayland dbus                  # under Wayland; dbus: the notifier and portal tests too
    qt6-xdgdesktopportal-platformtheme                # the portal test
    imagemagick tesseract-ocr tesseract-ocr-eng       # the end-to-end test reads a window back as text
    avahi-daemon avahi-utils                          # discovery against a real daemon
    groff-base desktop-file-utils appstream           # man pages, menu entry, metainfo
    lintian dpkg-dev file                             # the .deb as lintian sees it
    clang-format clang-tidy                           # scripts/lint.sh
    at-spi2-core python3-pyatspi                      # what a screen reader reads, through AT-SPI
)
need_packages --optional "${TEST_PACKAGES[@]}"

logs="$TOP/build-test/steps"
steps=()
# step NAME STATUS DETAIL: one line of the summary.
step() { steps+=("$(printf '%-12s %-8s %s' "$1" "$2" "$3")"); }

# skipped_tests JUNIT: "name: reason" for each test CTest skipped, the reason
# being the SKIP: line the test printed.
skipped_tests() {
    [[ -f $1 ]] || return 0
    awk -v apostrophe="'" '
        function unescape(s) {
            gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s); gsub(/&apos;/, apostrophe, s)
            gsub(/&amp;/, "\\&", s)
            return s
        }
        function flush() { if (name != "" && skipped) print "  " name ": " (reason != "" ? reason : "(no reason given)") }
        /<testcase name="/ {
            flush()
            name = $0; sub(/.*<testcase name="/, "", name); sub(/".*/, "", name)
            skipped = 0; reason = ""
        }
        /<skipped/ { skipped = 1 }
        { line = $0; sub(/^[ \t]*<system-out>/, "", line) }
        line ~ /^SKIP: / && reason == "" { reason = unescape(substr(line, 7)) }
        END { flush() }
    ' "$1"
}

# failed_tests JUNIT: the names of the tests that failed, on one line.
failed_tests() {
    [[ -f $1 ]] || return 0
    awk '/<testcase name="/ && /status="fail"/ { name = $0; sub(/.*<testcase name="/, "", name); sub(/".*/, "", name)
                                                 printf "%s%s", sep, name; sep = " " }' "$1"
}

# junit_counts JUNIT: how many tests ran, failed and were skipped.
junit_counts() {
    [[ -f $1 ]] || return 0
    awk -F'"' '/^\t(tests|failures|skipped)="/ { sub(/^\t/, "", $1); sub(/=$/, "", $1); n[$1] = $2 }
               /^\t>/ { exit }
               END { printf "%d tests, %d failed, %d skipped", n["tests"], n["failures"], n["skipped"] }' "$1"
}

# run_tests DIR LABEL CTEST-ARGS...: CTest in DIR, its result as a step.
run_tests() {
    local dir=$1 label=$2
    shift 2
    rm -f "$dir/junit.xml"
    (cd "$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" \
        --output-junit "$dir/junit.xml" "$@")
    local status=$? counts
    counts=$(junit_counts "$dir/junit.xml")
    if ((status == 0)); then step "$label" passed "$counts"; else step "$label" FAILED "$counts"; failed=1; fi
}

failed=0
if (build "$TOP/build-test" all -DBUILD_TESTING=ON -DTANDEM_BENCH=OFF -DTANDEM_WERROR=ON \
        -DCMAKE_EXPORT_COMPILE_COMMANDS=ON); then
    step build passed "build-test/"
    run_tests "$TOP/build-test" tests
else
    step build FAILED "its log is build-test/build.log"
    step tests "not run" "the build failed"
    failed=1
fi

mkdir -p "$logs"
# lint.sh and sanitize.sh say SKIP: for what they cannot check.
"$TOP/scripts/lint.sh" 2>&1 | tee "$logs/lint.log"
status=${PIPESTATUS[0]}
checks=$(grep -h '^SKIP: ' "$logs/lint.log" | sed 's/^SKIP: /  /')
if ((status != 0)); then
    step lint FAILED "format or clang-tidy"
    failed=1
elif [[ -n $checks ]]; then
    step lint passed "in part: see below"
else
    step lint passed "format and clang-tidy"
fi

"$TOP/scripts/sanitize.sh" 2>&1 | tee "$logs/sanitize.log"
status=${PIPESTATUS[0]}
sanitized=$(junit_counts "$TOP/build-asan/junit.xml")
if ((status == 0)); then step sanitizers passed "$sanitized, under ASan and UBSan"; else step sanitizers FAILED "$sanitized"; failed=1; fi

echo
echo "==================== Summary of scripts/test.sh ===================="
printf '%s\n' "${steps[@]}"
failures=$(failed_tests "$TOP/build-test/junit.xml")
[[ -z $failures ]] || echo "Failed tests: $failures"
failures=$(failed_tests "$TOP/build-asan/junit.xml")
[[ -z $failures ]] || echo "Failed under the sanitizers: $failures"
skips=$(skipped_tests "$TOP/build-test/junit.xml")
if [[ -n $skips ]]; then
    echo "Skipped tests, and what they lack:"
    echo "$skips"
fi
skips=$(skipped_tests "$TOP/build-asan/junit.xml" | sed 's/^  \([^:]*\):.*/\1/' | tr '\n' ' ')
[[ -z $skips ]] || echo "Skipped under the sanitizers (for the same reasons): $skips"
[[ -z $checks ]] || { echo "Checks not made:"; echo "$checks"; }
if ((${#NOT_INSTALLED[@]})); then
    echo "Not installed: ${NOT_INSTALLED[*]}"
    echo "  the tests that need them are skipped, in whole or in part; install them" \
        "$(install_command "${NOT_INSTALLED[@]}"), or run this as root"
fi
if ((failed)); then echo "Result: FAILED"; else echo "Result: passed"; fi
# Both test runs in one line, as test runners close.
cat "$TOP/build-test/junit.xml" "$TOP/build-asan/junit.xml" 2>/dev/null | awk -F'"' '
    /^\t(tests|failures|skipped)="/ { sub(/^\t/, "", $1); sub(/=$/, "", $1); n[$1] += $2 }
    END { printf "Tests: %d passed, %d failed, %d skipped\n", n["tests"] - n["failures"] - n["skipped"],
                 n["failures"], n["skipped"] }'
exit "$failed"
