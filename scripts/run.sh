#!/bin/sh
# Starts quillmar from the dev build on the bundled sample database, unless
# IVI_STANDARD_ROOT_DIR already names an IVI root.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
: "${IVI_STANDARD_ROOT_DIR:=$root/sample}"
export IVI_STANDARD_ROOT_DIR
exec "$root/build/dev/bin/quillmar" "$@"
