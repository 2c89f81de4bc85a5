#!/bin/sh
# The Windows builds, cross-built with mingw-w64: win64 and win32 each built,
# inspected, and its suites run under Wine in a prefix of its own laid out as
# 64-bit Windows (64-bit programs through wine64, 32-bit ones through Debian's
# wine32, as WoW64 runs them, natively or through the emulator
# scripts/install-deps.sh registers where the kernel refuses them); each
# Windows tool's answers and files compared with the Linux tool's (build/ci);
# both NSIS installers made, installed side by side silently, their programs
# run, refused over a running quillmar, and uninstalled one at a time.
# A suite that fails does not stop the stages after it; whatever failed, and
# whatever could not run, is named at the end, and the script then fails.
# Needs a display for the dialog's suites: run it under xvfb-run.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)

wine_dir=/usr/lib/wine
wine64=$wine_dir/wine64
wine32=$wine_dir/wine
wineserver=$wine_dir/wineserver
fail() {
    echo "test-windows: $*" >&2
    exit 1
}
[ -x "$wine64" ] && [ -x "$wine32" ] ||
    fail "no Wine loaders $wine64 and $wine32 (scripts/install-deps.sh installs wine64 and wine32:i386)"
# Stages that failed, and stages that could not run: both named at the end.
failed=""
not_run=""
# The 32-bit build is the one users of the maker's 32-bit driver run. Where
# the kernel refuses 32-bit programs, scripts/install-deps.sh has them run
# through qemu-i386-static; only a host where even that fails (no
# binfmt_misc) can just build and inspect it: that is said loudly, here and
# at the end, and its suites and installed programs are left unrun.
runs_32bit=yes
if ! "$wine32" --version >/dev/null 2>&1; then
    runs_32bit=no
    echo "test-windows: THIS MACHINE CANNOT RUN 32-BIT PROGRAMS ($("$wine32" --version 2>&1 | tail -n 1)): the 32-bit build is built and inspected, its suites are NOT run" >&2
    not_run="$not_run
  the 32-bit suites, the 32-bit comparison with Linux and the 32-bit installer (this machine runs no 32-bit programs, even through qemu-i386-static)"
fi

seconds() { date +%s; }
times=""
stage() { times="$times $1 $(($(seconds) - started)) s;"; started=$(seconds); }
started=$(seconds)

# Wine quiet, with UTF-8 host file names; one persistent wineserver per
# prefix (a process then starts in 0.1-0.2 s instead of about 3), stopped
# however the script ends.
export WINEDEBUG=-all LC_ALL=C.UTF-8
trap '"$wineserver" -k 2>/dev/null || true' EXIT
use_prefix() {  # use_prefix DIR: that prefix, made when missing, its server running
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w 2>/dev/null || true
    export WINEPREFIX="$1"
    # A server an earlier, interrupted run left on this prefix goes too.
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w 2>/dev/null || true
    [ -f "$WINEPREFIX/system.reg" ] || { "$wine64" wineboot -i >/dev/null 2>&1; "$wineserver" -w; }
    # A prefix made where 32-bit programs could not run has an empty 32-bit half.
    [ "$runs_32bit" = no ] || [ -n "$(ls "$WINEPREFIX/drive_c/windows/syswow64")" ] ||
        fail "$WINEPREFIX has no 32-bit half (syswow64): remove it and run again"
    "$wineserver" -p
    # The prefix's services start with the first program and outlive it:
    # start them here, on /dev/null, or they hold the output pipes of ctest's
    # first test listing open and it never ends.
    "$wine64" wineboot >/dev/null 2>&1
}
win() { "$wine64" "$@"; }  # starts the 32-bit loader itself for a 32-bit program
winpath() { echo "Z:$1" | tr / '\\'; }

linux_cli=build/ci/bin/quillmar-cli
sample="$root/sample/Drivers/tamrix/tamrix.ini"

# compare_with_linux BUILD: the same answers and bytes as the Linux tool.
compare_with_linux() {
    build=$1
    tool=$build/bin/quillmar-cli.exe
    tmp=$(mktemp -d)
    compare() {  # compare NAME ARGS...: stdout, console line ends aside
        name=$1
        shift
        "$linux_cli" "$@" >"$tmp/$name.linux.out" 2>/dev/null || true
        win "$tool" "$@" 2>/dev/null | tr -d '\r' >"$tmp/$name.win.out" || true
        cmp -s "$tmp/$name.linux.out" "$tmp/$name.win.out" ||
            fail "$build: $name: stdout differs: $(diff "$tmp/$name.linux.out" "$tmp/$name.win.out" | head)"
    }
    # Both tools date the database they write by the same day.
    export SOURCE_DATE_EPOCH=1767225600
    compare list list --db "$sample"
    compare show show 40-110-021 --db "$sample"
    compare channels channels 52-611-002-LF --db "$sample"
    compare fit fit --db "$sample" --voltage 5V --current 100mA --frequency 1GHz --impedance 50 --all
    # Files: Linux writes below $tmp/linux, Windows below $tmp/win.
    mkdir "$tmp/linux" "$tmp/win"
    for out in cards.ini cards.csv; do
        "$linux_cli" convert "$sample" "$tmp/linux/$out" 2>/dev/null
        win "$tool" convert "$(winpath "$sample")" "$(winpath "$tmp/win/$out")" 2>/dev/null
    done
    "$linux_cli" export 40-110-021 "$tmp/linux/channels.csv"
    win "$tool" export 40-110-021 "$(winpath "$tmp/win/channels.csv")"
    for file in cards.ini cards.inix cards.csv channels.csv; do
        cmp "$tmp/linux/$file" "$tmp/win/$file" || fail "$build: $file differs between Linux and Windows"
    done
    # The database through the registry, as a user's installation finds it:
    # reg run by the tool's own loader writes the view the tool reads.
    loader=$wine64
    [ "$build" = build/win32 ] && loader=$wine32
    "$loader" reg add 'HKLM\SOFTWARE\IVI' /v IviStandardRootDir /t REG_SZ \
        /d "$(winpath "$root/sample")" /f >/dev/null
    registry=$(win "$tool" list 2>&1 | tr -d '\r' | tail -n 1)
    "$loader" reg delete 'HKLM\SOFTWARE\IVI' /v IviStandardRootDir /f >/dev/null
    [ "$registry" = "$(IVI_STANDARD_ROOT_DIR="$root/sample" "$linux_cli" list 2>&1 | tail -n 1)" ] ||
        fail "$build: list through the registry printed: $registry"
    unset SOURCE_DATE_EPOCH
    rm -rf "$tmp"
    echo "test-windows: $build: the Windows tool answers and writes as the Linux one does"
}

# --- each width: build, inspect, test under Wine, compare ------------------
for bits in 64 32; do
    build=build/win$bits
    cmake --preset "win$bits"
    cmake --build --preset "win$bits" -j2
    ./scripts/check-windows-build.sh "$build" "$bits"
    stage "win$bits built"
    [ "$bits" = 32 ] && [ "$runs_32bit" = no ] && continue
    use_prefix "$root/$build/wineprefix"
    # Now and then, under load, Wine fails to start a process: the test's own
    # (it ends at once, printing nothing) or one a test starts. A failed test
    # runs up to twice more, so only a failure that repeats fails the stage;
    # every test that passed only when run again is named, loudly.
    ctest --preset "win$bits" -j2 --repeat until-pass:3 || failed="$failed
  the win$bits suites (see above)"
    awk '/^[0-9]+\/[0-9]+ Testing: / { name = $3 } /^Test Failed\./ { print name }' \
        "$build/Testing/Temporary/LastTest.log" | sort -u | while read -r test; do
        echo "test-windows: win$bits: $test PASSED ONLY WHEN RUN AGAIN (see $build/Testing/Temporary/LastTest.log)" >&2
    done
    stage "win$bits tested"
    if [ -x "$linux_cli" ]; then
        compare_with_linux "$build"
    else
        not_run="$not_run
  the win$bits comparison with Linux (no $linux_cli: cmake --preset ci && cmake --build --preset ci)"
    fi
done

# --- installers: both side by side in a prefix laid out as 64-bit Windows --
version=$(sed -n 's/^project(quillmar VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
for bits in 64 32; do
    (cd "build/win$bits" && cpack -G NSIS >cpack.log 2>&1) ||
        fail "cpack -G NSIS failed in build/win$bits: $(tail -n 20 "build/win$bits/cpack.log")"
    ./scripts/check-windows-build.sh --installer "build/win$bits/quillmar-$version-win$bits.exe" "$bits"
done
use_prefix "$root/build/win64/wineprefix"
drive_c=$WINEPREFIX/drive_c
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# install BITS: silently, and never stuck on a box: a minute at most.
install() {
    timeout 120 "$wine64" "build/win$1/quillmar-$version-win$1.exe" /S ||
        fail "the $1-bit installer did not finish silently"
}
# The key of each width in the registry view its installer writes.
key_of() {
    case $1 in
        64) echo "$uninstall_key\\quillmar-win64" ;;
        32) echo 'HKLM\Software\WOW6432Node\Microsoft\Windows\CurrentVersion\Uninstall\quillmar-win32' ;;
    esac
}
folder_of() {
    case $1 in
        64) echo "Program Files" ;;
        32) echo "Program Files (x86)" ;;
    esac
}
installed_widths="64"
[ "$runs_32bit" = yes ] && installed_widths="64 32"
for bits in $installed_widths; do install "$bits"; done
for bits in $installed_widths; do
    folder=$(folder_of "$bits")
    installed="C:\\$folder\\quillmar\\bin"
    [ -f "$drive_c/$folder/quillmar/bin/quillmar.exe" ] ||
        fail "the $bits-bit installer did not install quillmar.exe below $folder"
    file -b "$drive_c/$folder/quillmar/bin/quillmar-cli.exe" | grep -q "^PE32$([ "$bits" = 64 ] && echo '+') " ||
        fail "below $folder is not the $bits-bit quillmar-cli.exe"
    answer=$(win "$installed\\quillmar-cli.exe" --version | tr -d '\r')
    printf '%s\n' "$answer" | head -n 1 | grep -qx "quillmar-cli $version" ||
        fail "the installed $bits-bit tool printed: $answer"
    printf '%s\n' "$answer" | grep -qixF "driver library: $installed\\tamrix32.dll" ||
        fail "the installed $bits-bit tool does not bind its driver library: $answer"
    channels=$(win "$installed\\quillmar-cli.exe" channels 40-110-021 | tr -d '\r' | grep -c .)
    [ "$channels" -eq 32 ] || fail "the installed $bits-bit tool listed $channels channels of 40-110-021"
    entry=$(win reg query "$(key_of "$bits")" /v DisplayName | tr -d '\r')
    printf '%s\n' "$entry" | grep -qF "quillmar $version ($bits-bit)" ||
        fail "no uninstall entry quillmar $version ($bits-bit): $entry"
    icon=$(win reg query "$(key_of "$bits")" /v DisplayIcon | tr -d '\r')
    printf '%s\n' "$icon" | grep -qiF "$installed\\quillmar.exe" ||
        fail "the $bits-bit uninstall entry's icon is not quillmar.exe: $icon"
    find "$drive_c" -ipath "*quillmar $version ($bits-bit)/quillmar.lnk" | grep -q . ||
        fail "no Start-menu entry in the folder quillmar $version ($bits-bit)"
done
# A quillmar of a width running: that width's installer stops before it
# writes anything (exit status 2 when silent), and the folder keeps its
# files. Until the program holds its mark the installer may still run
# through, replacing the files with the same ones: it is tried again.
for bits in $installed_widths; do
    folder=$(folder_of "$bits")
    before=$(cd "$drive_c/$folder/quillmar" && find . -type f -exec md5sum {} + | sort)
    win "C:\\$folder\\quillmar\\bin\\quillmar.exe" >/dev/null 2>&1 &
    running=$!
    tries=0
    status=0
    while :; do
        status=0
        timeout 120 "$wine64" "build/win$bits/quillmar-$version-win$bits.exe" /S || status=$?
        [ "$status" = 0 ] && [ "$tries" -lt 60 ] || break
        tries=$((tries + 1))
        sleep 1
    done
    win taskkill /f /im quillmar.exe >/dev/null 2>&1 || true
    wait "$running" 2>/dev/null || true
    [ "$status" = 2 ] || fail "the $bits-bit installer over a running quillmar exited $status, not 2"
    [ "$(cd "$drive_c/$folder/quillmar" && find . -type f -exec md5sum {} + | sort)" = "$before" ] ||
        fail "the $bits-bit installer changed $folder\\quillmar while quillmar ran"
done
# An entry whose uninstaller is gone does not stop the next silent install.
last=${installed_widths##* }
rm "$drive_c/$(folder_of "$last")/quillmar/Uninstall.exe"
install "$last"
# uninstall BITS: the uninstaller runs from a copy of itself and returns at
# once: wait for its files and its entry to go, up to a minute.
uninstall() {
    folder=$(folder_of "$1")
    win "C:\\$folder\\quillmar\\Uninstall.exe" /S
    waited=0
    while { [ -e "$drive_c/$folder/quillmar" ] || win reg query "$(key_of "$1")" >/dev/null 2>&1; } &&
        [ "$waited" -lt 120 ]; do
        sleep 0.5
        waited=$((waited + 1))
    done
    [ ! -e "$drive_c/$folder/quillmar" ] || fail "the $1-bit uninstaller left $folder\\quillmar behind"
    ! win reg query "$(key_of "$1")" >/dev/null 2>&1 || fail "the $1-bit uninstaller left its entry"
}
uninstall 64
if [ "$runs_32bit" = yes ]; then
    # Only the 64-bit one's files, entry, Start-menu folder and key went.
    [ -f "$drive_c/Program Files (x86)/quillmar/bin/quillmar.exe" ] ||
        fail "uninstalling the 64-bit quillmar removed the 32-bit one"
    win reg query "$(key_of 32)" >/dev/null 2>&1 ||
        fail "uninstalling the 64-bit quillmar removed the 32-bit one's entry"
    find "$drive_c" -ipath "*quillmar $version (32-bit)/quillmar.lnk" | grep -q . ||
        fail "uninstalling the 64-bit quillmar removed the 32-bit one's Start-menu entry"
    ! find "$drive_c" -ipath "*quillmar $version (64-bit)*" | grep -q . ||
        fail "the 64-bit uninstaller left its Start-menu folder"
    uninstall 32
fi
for key in 'HKLM\Software\quillmar' 'HKLM\Software\WOW6432Node\quillmar'; do
    ! win reg query "$key" /s 2>/dev/null | grep -qi 'quillmar-win' ||
        fail "the uninstallers left $key behind"
done
stage "installers made, installed and uninstalled"
echo "test-windows:$times"
[ -z "$not_run" ] || echo "test-windows: NOT RUN:$not_run" >&2
[ -z "$failed" ] || fail "FAILED:$failed"
