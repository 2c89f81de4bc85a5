#!/bin/sh
# Installs what is missing (Debian 12, as root). With --run, only what building
# and running the two programs needs (scripts/packages-run.txt); without it,
# also what the tests, the checks and the Windows builds need
# (scripts/packages.txt), and, on a machine whose kernel refuses 32-bit
# programs, the user-mode emulator that runs them. Every step is skipped when
# already done. Packages named NAME:i386 come from Debian's 32-bit half, which
# is added to dpkg's architectures first.
set -eu
here=$(dirname "$0")
lists="$here/packages-run.txt"
case "${1:-}" in
    --run) ;;
    "") lists="$lists $here/packages.txt" ;;
    *)
        echo "usage: $0 [--run]" >&2
        exit 2
        ;;
esac

export DEBIAN_FRONTEND=noninteractive
updated=no
apt_update() {
    [ "$updated" = yes ] || apt-get update -qq
    updated=yes
}

missing=""
# shellcheck disable=SC2086
for pkg in $(cat $lists | grep -v '^#'); do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing="$missing $pkg"
done
if [ -n "$missing" ]; then
    echo "installing:$missing"
    case $missing in
        *:i386*) dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386 ;;
    esac
    apt_update
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing
fi
[ "${1:-}" = --run ] && exit 0

# --- 32-bit programs on a kernel that refuses them --------------------------
# Wine's 32-bit loader is a 32-bit Linux program. Where the kernel cannot run
# it, Debian's qemu-i386-static, registered with binfmt_misc, runs it (and
# every 32-bit program) emulated. Bookworm's own qemu 7.2 ignores
# MAP_FIXED_NOREPLACE, and every Wine start then takes about 53 s; the 10.0 of
# bookworm-backports takes 0.3 s, so that one package comes from there.
wine32=/usr/lib/wine/wine
"$wine32" --version >/dev/null 2>&1 && exit 0

warn() { echo "install-deps: $*; the 32-bit Windows suites cannot run here" >&2; }

# The backports suite, from the mirror the machine's own sources name.
backports=/etc/apt/sources.list.d/quillmar-bookworm-backports.list
if ! grep -rqs 'bookworm-backports' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    mirror=$(sed -n 's/^URIs:[[:space:]]*\([^[:space:]]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null |
        grep -v security | head -n 1)
    [ -n "$mirror" ] || mirror=$(sed -n 's/^deb[[:space:]]\{1,\}\(\[[^]]*\][[:space:]]*\)\{0,1\}\([^[:space:]]*\)[[:space:]]\{1,\}bookworm[[:space:]].*/\2/p' \
        /etc/apt/sources.list 2>/dev/null | head -n 1)
    [ -n "$mirror" ] || mirror=http://deb.debian.org/debian
    echo "deb $mirror bookworm-backports main" >"$backports"
    updated=no
fi
emulator=/usr/bin/qemu-i386-static
if ! "$emulator" --version 2>/dev/null | grep -q 'version \([89]\|[1-9][0-9]\)\.'; then
    echo "installing: qemu-user-static from bookworm-backports (runs 32-bit programs)"
    apt_update
    apt-get install -y -qq --no-install-recommends -t bookworm-backports qemu-user-static
fi

binfmt=/proc/sys/fs/binfmt_misc
[ -e "$binfmt/register" ] || mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null ||
    { warn "binfmt_misc cannot be mounted on $binfmt"; exit 0; }
# An entry registered with F holds the interpreter opened at that moment:
# register again when it names another file, or after an upgrade.
if [ -e "$binfmt/qemu-i386" ]; then
    echo -1 >"$binfmt/qemu-i386"
fi
# 32-bit x86 ELF executables and shared objects; F opens the interpreter now,
# so it works in other mount namespaces too.
printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:'"$emulator"':F' \
    >"$binfmt/register" 2>/dev/null || { warn "registering $emulator with binfmt_misc failed"; exit 0; }
if "$wine32" --version >/dev/null 2>&1; then
    echo "install-deps: 32-bit programs run here through $emulator"
else
    warn "$wine32 does not run even through $emulator"
fi
