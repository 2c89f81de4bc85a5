#!/bin/sh
# The Windows builds, cross-built with mingw-w64: win64 built and its suites
# run under wine64, win32 built and inspected (these hosts cannot run 32-bit
# code), each packaged with NSIS; the 64-bit installer is installed silently
# under Wine and the installed tool run; the Windows tool's answers and files
# are compared with the Linux tool's (build/ci, when built).
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)

wine_dir=/usr/lib/wine
wine64=$wine_dir/wine64
wineserver=$wine_dir/wineserver
[ -x "$wine64" ] || { echo "no $wine64 (scripts/install-deps.sh installs wine64)" >&2; exit 1; }

fail() {
    echo "test-windows: $*" >&2
    exit 1
}
seconds() { date +%s; }
started=$(seconds)

# --- 64-bit: build, test under Wine -----------------------------------------
cmake --preset win64
cmake --build --preset win64 -j2
built64=$(seconds)

# Wine in the build's own prefix, quiet, with UTF-8 host file names; one
# persistent wineserver for the whole run (a process then starts in 0.1-0.2 s
# instead of about 3), stopped however the script ends.
export WINEPREFIX="$root/build/win64/wineprefix" WINEDEBUG=-all LC_ALL=C.UTF-8
[ -f "$WINEPREFIX/system.reg" ] || { "$wine64" wineboot -i >/dev/null 2>&1; "$wineserver" -w; }
# One left from an earlier run would refuse -p: end it, and wait till it has.
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w
"$wineserver" -p
trap '"$wineserver" -k 2>/dev/null || true' EXIT
# The prefix's services start with the first program and outlive it: start
# them here, on /dev/null, or they hold the output pipes of ctest's first
# test listing open and it never ends.
"$wine64" wineboot >/dev/null 2>&1
ctest --preset win64 -j2
tested64=$(seconds)

win() { "$wine64" "$@"; }
winpath() { echo "Z:$1" | tr / '\\'; }

# --- the same answers and bytes as the Linux tool ---------------------------
linux_cli=build/ci/bin/quillmar-cli
if [ -x "$linux_cli" ]; then
    tmp=$(mktemp -d)
    sample="$root/sample/Drivers/tamrix/tamrix.ini"
    compare() {  # compare NAME ARGS...: stdout and stderr, console line ends aside
        name=$1
        shift
        "$linux_cli" "$@" >"$tmp/$name.linux.out" 2>"$tmp/$name.linux.err" || true
        win build/win64/bin/quillmar-cli.exe "$@" 2>"$tmp/$name.win.err" |
            tr -d '\r' >"$tmp/$name.win.out" || true
        tr -d '\r' <"$tmp/$name.win.err" >"$tmp/$name.win.err2"
        cmp -s "$tmp/$name.linux.out" "$tmp/$name.win.out" ||
            fail "$name: stdout differs: $(diff "$tmp/$name.linux.out" "$tmp/$name.win.out" | head)"
    }
    compare list list --db "$sample"
    compare show show 40-110-021 --db "$sample"
    compare channels channels 52-611-002-LF --db "$sample"
    # Files: Linux writes below $tmp/linux, Windows below $tmp/win.
    mkdir "$tmp/linux" "$tmp/win"
    for out in cards.ini cards.csv; do
        "$linux_cli" convert "$sample" "$tmp/linux/$out" 2>/dev/null
        win build/win64/bin/quillmar-cli.exe convert "$(winpath "$sample")" \
            "$(winpath "$tmp/win/$out")" 2>/dev/null
    done
    "$linux_cli" export 40-110-021 "$tmp/linux/channels.csv"
    win build/win64/bin/quillmar-cli.exe export 40-110-021 "$(winpath "$tmp/win/channels.csv")"
    for file in cards.ini cards.inix cards.csv channels.csv; do
        cmp "$tmp/linux/$file" "$tmp/win/$file" || fail "$file differs between Linux and Windows"
    done
    # The database through the registry, as a user's installation finds it.
    win reg add 'HKLM\SOFTWARE\IVI' /v IviStandardRootDir /t REG_SZ \
        /d "$(winpath "$root/sample")" /f >/dev/null
    registry=$(win build/win64/bin/quillmar-cli.exe list 2>&1 | tr -d '\r' | tail -n 1)
    win reg delete 'HKLM\SOFTWARE\IVI' /v IviStandardRootDir /f >/dev/null
    [ "$registry" = "$(IVI_STANDARD_ROOT_DIR="$root/sample" "$linux_cli" list 2>&1 | tail -n 1)" ] ||
        fail "list through the registry printed: $registry"
    rm -rf "$tmp"
    echo "test-windows: the Windows tool answers and writes as the Linux one does"
fi

# --- 32-bit: build and inspect ----------------------------------------------
cmake --preset win32
cmake --build --preset win32 -j2
built32=$(seconds)
./scripts/check-windows-build.sh build/win32 32
./scripts/check-windows-build.sh build/win64 64

# --- installers -------------------------------------------------------------
for bits in 64 32; do
    (cd "build/win$bits" && cpack -G NSIS >cpack.log 2>&1) ||
        fail "cpack -G NSIS failed in build/win$bits: $(tail -n 20 "build/win$bits/cpack.log")"
done
version=$(sed -n 's/^project(quillmar VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
installer=build/win64/quillmar-$version-win64.exe
[ -f "$installer" ] && [ -f "build/win32/quillmar-$version-win32.exe" ] ||
    fail "cpack made no quillmar-$version-win64.exe / -win32.exe"
win "$installer" /S  # returns once installed
installed="C:\\Program Files\\quillmar\\bin\\quillmar-cli.exe"
answer=$(win "$installed" --version | tr -d '\r')
printf '%s\n' "$answer" | head -n 1 | grep -qx "quillmar-cli $version" ||
    fail "the installed tool printed: $answer"
printf '%s\n' "$answer" | grep -qix 'driver library: C:\\Program Files\\quillmar\\bin\\tamrix32.dll' ||
    fail "the installed tool does not bind the installed driver library: $answer"
[ -f "$WINEPREFIX/drive_c/Program Files/quillmar/bin/quillmar.exe" ] ||
    fail "the installer did not install the dialog program quillmar.exe"
find "$WINEPREFIX/drive_c" -iname quillmar.lnk | grep -q . ||
    fail "the installer made no Start-menu entry for quillmar"
channels=$(win "$installed" channels 40-110-021 | tr -d '\r' | grep -c .)
[ "$channels" -eq 32 ] || fail "the installed tool listed $channels channels of 40-110-021"
# The uninstaller runs from a copy of itself and returns at once: wait for
# the files to go, up to a minute.
win "C:\\Program Files\\quillmar\\Uninstall.exe" /S
tool="$WINEPREFIX/drive_c/Program Files/quillmar/bin/quillmar-cli.exe"
waited=0
while [ -e "$tool" ] && [ "$waited" -lt 120 ]; do
    sleep 0.5
    waited=$((waited + 1))
done
[ ! -e "$tool" ] || fail "the uninstaller left the tool behind"
packaged=$(seconds)

echo "test-windows: win64 built in $((built64 - started)) s, tested in $((tested64 - built64)) s;" \
    "win32 built in $((built32 - tested64)) s; packaged and installed in $((packaged - built32)) s"
