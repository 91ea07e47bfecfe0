#!/bin/sh
# validate.sh PACKAGE COMMAND [ARGS...]: runs a validator when it is installed;
# exit 77 (skipped), naming the Debian package that has it, when it is not.
package=$1
shift
if ! command -v "$1" >/dev/null 2>&1; then
    echo "SKIP: needs $1 (Debian package $package)"
    exit 77
fi
exec "$@"
