#!/bin/sh
# Inspects a Windows build without running it: check-windows-build.sh DIR BITS.
# Its programs and the driver library are PE files of the right width; they
# import no DLL beyond Windows' own (the runtime is linked in); the driver
# library exports exactly the five entry points at their ordinals under plain
# names; each file carries version information of the project's version, and
# each program the application manifest Windows programs are expected to
# have, and the flag that gives it the whole address space of its width.
#   check-windows-build.sh --installer FILE BITS
# inspects an installer the same way: its width and version information, and
# from makensis's log beside it, the folder it proposes: the 64-bit one below
# the 64-bit Program Files, which takes its Target given before InstallDir.
set -eu
export LC_ALL=C
cd "$(dirname "$0")/.."
fail() {
    echo "check-windows-build: $*" >&2
    exit 1
}
version=$(sed -n 's/^project(quillmar VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
command -v wrestool >/dev/null || fail "no wrestool (scripts/install-deps.sh installs icoutils)"

usage() {
    echo "usage: $0 DIR BITS | --installer FILE BITS" >&2
    exit 2
}
installer=""
build=""
case $# in
    2) build=$1 bits=$2 ;;
    3) [ "$1" = --installer ] || usage; installer=$2 bits=$3 ;;
    *) usage ;;
esac
case $bits in
    64) triple=x86_64-w64-mingw32 format='PE32+ executable' ;;
    32) triple=i686-w64-mingw32 format='PE32 executable' ;;
    *) usage ;;
esac
objdump=$triple-objdump

# width FILE: the file is a PE file of this width.
width() {
    file -b "$1" | grep -q "^$format" || fail "$1 is not $format: $(file -b "$1")"
}
# versioned FILE: its version resource names the project's version (the
# resource's UTF-16 text read with its zero bytes dropped).
versioned() {
    info=$(wrestool -x --raw -t 16 "$1" 2>/dev/null | tr -d '\000')
    for key in FileVersion ProductVersion; do
        printf '%s' "$info" | grep -aq "$key$version" || fail "$1 has no $key $version"
    done
    printf '%s' "$info" | grep -aq "FileDescription" || fail "$1 has no FileDescription"
}

if [ -n "$installer" ]; then
    [ -f "$installer" ] || fail "no $installer"
    width "$installer"
    versioned "$installer"
    # The 64-bit one: the folder and the target as makensis compiled them, in
    # that order (cmake/makensis-amd64.sh keeps its log); an InstallDir
    # compiled before "Target amd64-unicode" names "Program Files (x86)" when
    # the installer runs. The 32-bit one has x86, the default, throughout.
    root='$PROGRAMFILES'
    if [ "$bits" = 64 ]; then
        root='$PROGRAMFILES64'
        log=$(dirname "$installer")/_CPack_Packages/win64/NSIS/makensis.log
        [ -f "$log" ] || fail "no makensis log $log"
        grep -qxF "InstallDir: \"$root\\quillmar\"" "$log" ||
            fail "$installer does not propose $root\\quillmar: $(grep '^InstallDir:' "$log")"
        compiled=$(awk '/^Target: / { target = $2 } /^InstallDir: / { print target; exit }' "$log")
        [ "$compiled" = amd64-unicode ] ||
            fail "$installer compiled its InstallDir for ${compiled:-the default target}, not amd64-unicode"
    fi
    echo "check-windows-build: $installer: a $bits-bit installer of $version, into $root\\quillmar"
    exit 0
fi

for file in quillmar.exe quillmar-cli.exe tamrix32.dll; do
    path=$build/bin/$file
    [ -f "$path" ] || fail "no $path"
    width "$path"
    versioned "$path"
    # Windows' own DLLs only; the programs load our driver library themselves.
    imports=$($objdump -p "$path" | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
    for dll in $imports; do
        case $dll in
            kernel32.dll | msvcrt.dll | user32.dll | gdi32.dll | advapi32.dll | shell32.dll | \
                ole32.dll | comctl32.dll | comdlg32.dll) ;;
            *) fail "$path imports $dll" ;;
        esac
    done
done

# The programs reach all the address space their width has: a 32-bit one
# without the flag gets 2 GiB of the 4 that 64-bit Windows gives it.
for file in quillmar.exe quillmar-cli.exe; do
    $objdump -p "$build/bin/$file" | grep -qx '	large address aware' ||
        fail "$build/bin/$file is not large address aware"
done

# The programs' manifests: the invoker's rights (so a write where the user may
# not write fails rather than landing in a per-user copy), Windows 10 and 11,
# long paths; the dialog also the common controls' visual styles and
# per-monitor DPI awareness.
for file in quillmar.exe quillmar-cli.exe; do
    manifest=$(wrestool -x --raw -t 24 "$build/bin/$file" 2>/dev/null) ||
        fail "$build/bin/$file has no application manifest"
    for want in 'requestedExecutionLevel level="asInvoker"' \
        'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"' '>true</longPathAware>'; do
        printf '%s' "$manifest" | grep -qF "$want" || fail "$build/bin/$file's manifest lacks $want"
    done
done
manifest=$(wrestool -x --raw -t 24 "$build/bin/quillmar.exe")
for want in 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' '>PerMonitorV2, PerMonitor<'; do
    printf '%s' "$manifest" | grep -qF "$want" || fail "$build/bin/quillmar.exe's manifest lacks $want"
done

# The export table, each name with its ordinal (its index plus the base).
exports=$($objdump -p "$build/bin/tamrix32.dll" | awk '
    /^Export Address Table -- Ordinal Base/ { base = $NF }
    /^\[Ordinal\/Name Pointer\] Table/ { names = 1; next }
    names && /^$/ { names = 0 }
    names { gsub(/[][]/, " "); print $1 + base, $2 }' | sort -n | tr '\n' ' ')
expected="2 tamrix_InitWithOptions 3 tamrix_close 17 tamrix_error_message 22 tamrix_GetAttributeViInt32 47 tamrix_GetChannelName "
[ "$exports" = "$expected" ] || fail "$build/bin/tamrix32.dll exports $exports; expected $expected"
# No other ordinal holds an address (a decorated stdcall name would).
used=$($objdump -p "$build/bin/tamrix32.dll" | grep -c '+base\[')
[ "$used" -eq 5 ] || fail "$build/bin/tamrix32.dll has $used ordinals with an address, not 5"
echo "check-windows-build: $build: $format files with version $version and manifests," \
    "large address aware, ordinals 2 3 17 22 47, Windows DLLs only"
