#!/bin/sh
# makensis for the 64-bit installer, its target set before CPack's script:
# that script names InstallDir before its defines, and an InstallDir compiled
# before "Target amd64-unicode" names "Program Files (x86)" at run time.
# What makensis says of a script goes to makensis.log beside it too, where
# scripts/check-windows-build.sh reads the order it compiled things in.
for script; do :; done
case $script in
    *.nsi) ;;
    *) exec makensis "-XTarget amd64-unicode" "$@" ;;
esac
log=$(dirname "$script")/makensis.log
status=0
makensis -V4 "-XTarget amd64-unicode" "$@" >"$log" 2>&1 || status=$?
cat "$log"
exit $status
