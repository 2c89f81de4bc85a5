#!/bin/sh
# No program of the build may have an empty entry in its run path: the
# loader would search the current folder for its libraries.
#   tests/cli/run_path.sh PROGRAM...
status=0
for program in "$@"; do
    paths=$(readelf -d "$program" | sed -n 's/.*(\(RPATH\|RUNPATH\)).*\[\(.*\)\]$/\2/p')
    case ":$paths:" in
        *::*)
            if [ -n "$paths" ]; then
                echo "run_path: $program: empty entry in run path '$paths'" >&2
                status=1
            fi
            ;;
    esac
done
exit $status
