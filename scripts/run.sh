#!/bin/sh
# Starts quillmar on the bundled sample database, unless IVI_STANDARD_ROOT_DIR
# already names an IVI root: from the app build (the README's first command)
# or the dev build, whichever was built last.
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
program=$root/build/app/bin/quillmar
[ "$root/build/dev/bin/quillmar" -nt "$program" ] && program=$root/build/dev/bin/quillmar
[ -x "$program" ] || {
    echo "quillmar: not built yet: cmake --preset app && cmake --build --preset app -j2" >&2
    exit 1
}
exec "$program" "$@"
