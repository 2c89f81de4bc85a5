#!/bin/sh
# Starts quillmar from the dev build on the bundled sample database, unless
# IVI_STANDARD_ROOT_DIR already names an IVI root.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
: "${IVI_STANDARD_ROOT_DIR:=$root/sample}"
export IVI_STANDARD_ROOT_DIR
# quillmar itself says the same, but would name its own path: run through this
# script under xvfb-run, it still opens the sample.
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
    echo "quillmar: no display to open its window on (DISPLAY and WAYLAND_DISPLAY are unset); run it under a virtual one: xvfb-run -a $0" >&2
    exit 1
fi
exec "$root/build/dev/bin/quillmar" "$@"
