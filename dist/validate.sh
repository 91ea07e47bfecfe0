#!/bin/sh
# Runs a validator when it is installed; exit 77 (skipped) when it is not.
if ! command -v "$1" >/dev/null 2>&1; then
    echo "$1 is not installed: skipped"
    exit 77
fi
exec "$@"
