#!/bin/sh
# Inspects a Windows build without running it: check-windows-build.sh DIR BITS.
# Its programs are PE files of the right width, the driver library exports
# exactly the five entry points at their ordinals under plain names, and
# nothing imports a DLL beyond Windows' own (the runtime is linked in).
set -eu
export LC_ALL=C
build=$1
bits=$2
case $bits in
    64) triple=x86_64-w64-mingw32 format='PE32+ executable' ;;
    32) triple=i686-w64-mingw32 format='PE32 executable' ;;
    *) echo "usage: $0 DIR 64|32" >&2; exit 2 ;;
esac
objdump=$triple-objdump
fail() {
    echo "check-windows-build: $build: $*" >&2
    exit 1
}

for file in quillmar-cli.exe tamrix32.dll; do
    [ -f "$build/bin/$file" ] || fail "no bin/$file"
    file -b "$build/bin/$file" | grep -q "^$format" ||
        fail "bin/$file is not $format: $(file -b "$build/bin/$file")"
    # Windows' own DLLs only; the tool loads our driver library itself.
    imports=$($objdump -p "$build/bin/$file" | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
    for dll in $imports; do
        case $dll in
            kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll | shell32.dll) ;;
            *) fail "bin/$file imports $dll" ;;
        esac
    done
done

# The export table, each name with its ordinal (its index plus the base).
exports=$($objdump -p "$build/bin/tamrix32.dll" | awk '
    /^Export Address Table -- Ordinal Base/ { base = $NF }
    /^\[Ordinal\/Name Pointer\] Table/ { names = 1; next }
    names && /^$/ { names = 0 }
    names { gsub(/[][]/, " "); print $1 + base, $2 }' | sort -n | tr '\n' ' ')
expected="2 tamrix_InitWithOptions 3 tamrix_close 17 tamrix_error_message 22 tamrix_GetAttributeViInt32 47 tamrix_GetChannelName "
[ "$exports" = "$expected" ] || fail "tamrix32.dll exports $exports; expected $expected"
# No other ordinal holds an address (a decorated stdcall name would).
used=$($objdump -p "$build/bin/tamrix32.dll" | grep -c '+base\[')
[ "$used" -eq 5 ] || fail "tamrix32.dll has $used ordinals with an address, not 5"
echo "check-windows-build: $build: $format files, ordinals 2 3 17 22 47, Windows DLLs only"
