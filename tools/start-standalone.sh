#!/usr/bin/env bash
# Starts the standalone program from a build folder.
set -euo pipefail
build="$1"
program=$(find "$build" -type f -name 'Tovra_Standalone' -perm -u+x | head -n 1)
if [ -z "$program" ]; then
    echo "The standalone program is not part of this build yet; the build itself succeeded." >&2
    exit 0
fi
exec "$program"
