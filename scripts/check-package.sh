#!/bin/sh
# Builds the Debian package in BUILD_DIR (default build/ci), unpacks it into a
# temporary directory (it never installs it) and checks what a user would get:
# the files, the library dependencies, both programs running from where the
# package puts them (the driver library found through their run path), the
# manual pages and the desktop entry.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/ci}
fail() {
    echo "check-package: $*" >&2
    exit 1
}

version=$(sed -n 's/^#define QUILLMAR_VERSION "\(.*\)"$/\1/p' "$build/generated/quillmar/version.h")
[ -n "$version" ] || fail "no version in $build/generated/quillmar/version.h"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

deb=$build/quillmar_${version}_$(dpkg --print-architecture).deb
rm -f "$deb"
(cd "$build" && cpack -G DEB) >"$tmp/cpack.log" 2>&1 ||
    fail "cpack -G DEB failed in $build: $(cat "$tmp/cpack.log")"
[ -f "$deb" ] || fail "cpack made no $deb"
dpkg-deb -x "$deb" "$tmp/root"
usr=$tmp/root/usr

for file in bin/quillmar bin/quillmar-cli lib/quillmar/libtamrix32.so \
    share/applications/quillmar.desktop share/icons/hicolor/48x48/apps/quillmar.png \
    share/man/man1/quillmar.1.gz share/man/man1/quillmar-cli.1.gz \
    share/bash-completion/completions/quillmar-cli share/zsh/vendor-completions/_quillmar-cli; do
    [ -f "$usr/$file" ] || fail "the package lacks /usr/$file"
done

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libqt6widgets6; do
    echo "$depends" | grep -q "$library" || fail "Depends lacks $library: $depends"
done

# The programs as a user starts them: no display, no IVI root, no library path.
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u IVI_STANDARD_ROOT_DIR \
        -u LD_LIBRARY_PATH "$@"
}
[ "$(run "$usr/bin/quillmar" --version)" = "quillmar $version" ] ||
    fail "quillmar --version does not print quillmar $version"
[ "$(run "$usr/bin/quillmar-cli" --version | head -n 1)" = "quillmar-cli $version" ] ||
    fail "quillmar-cli --version does not print quillmar-cli $version"

sample=sample/Drivers/tamrix/tamrix.ini
listed=$(run "$usr/bin/quillmar-cli" list --db "$sample" 2>"$tmp/list.err") ||
    fail "quillmar-cli list failed: $(cat "$tmp/list.err")"
count=$(echo "$listed" | grep -c .)
[ "$(cat "$tmp/list.err")" = "$count cards loaded" ] && [ "$count" -gt 0 ] ||
    fail "quillmar-cli list printed $count cards and: $(cat "$tmp/list.err")"
channels=$(run "$usr/bin/quillmar-cli" channels 40-110-021 --db "$sample" 2>&1) ||
    fail "quillmar-cli channels failed (driver library not found?): $channels"
[ "$(echo "$channels" | head -n 1)" = "ch1" ] && [ "$(echo "$channels" | grep -c .)" -eq 32 ] ||
    fail "quillmar-cli channels 40-110-021 printed: $channels"

# Made from each program's --help and --version.
for page in quillmar quillmar-cli; do
    gzip -dc "$usr/share/man/man1/$page.1.gz" >"$tmp/$page.1"
    grep -q "^\.TH .* \"$page $version\"" "$tmp/$page.1" ||
        fail "the manual page of $page does not carry version $version"
done
grep -q 'IVI_STANDARD_ROOT_DIR' "$tmp/quillmar.1" || fail "the manual page of quillmar lacks its environment"
# The page's text without troff's escapes of "-" and its font changes.
sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\[,/]//g' "$tmp/quillmar-cli.1" >"$tmp/quillmar-cli.txt"
for text in 'Print JSON' 'Exit status' 'IVI_STANDARD_ROOT_DIR' 'A CONDITION is FIELD' \
    'settling_time: number, ms' "quillmar-cli find 'config~mux' 'card^=40-'" 'quillmar-cli diff old/tamrix.ini'; do
    grep -q -F -e "$text" "$tmp/quillmar-cli.txt" ||
        fail "the manual page of quillmar-cli lacks \"$text\" (options, exit status, environment, grammar, examples)"
done
grep -q 'find, fit, diff' "$tmp/quillmar-cli.1" || fail "the manual page's NAME line omits find, fit and diff"
bash -c ". '$usr/share/bash-completion/completions/quillmar-cli' && complete -p quillmar-cli" \
    >/dev/null 2>&1 || fail "the bash completion of quillmar-cli does not load"
desktop-file-validate "$usr/share/applications/quillmar.desktop" ||
    fail "the desktop entry is not valid"

echo "check-package: $(basename "$deb"): $count cards listed, 32 channels, all checks passed"
