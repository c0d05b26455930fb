#!/usr/bin/env bash
# Starts the standalone program from a build folder.
set -euo pipefail
build="$1"
program=$(find "$build" -type f -name 'Tovra_Standalone' -perm -u+x | head -n 1)
if [ -z "$program" ]; then
    echo "The standalone program was not built (see the build output above)." >&2
    exit 1
fi
exec "$program"
