#!/bin/sh
# Builds Karvo with profile-guided optimisation in one folder (default
# build-pgo): an instrumented build, bench as the training run, then the
# optimised build. Extra arguments go to cmake (e.g. -DKARVO_NATIVE=ON).
#   tools/pgo-build.sh [FOLDER] [CMAKE OPTIONS...]
set -e
src=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-build-pgo}
[ $# -gt 0 ] && shift
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
rm -rf "$dir/pgo"
cmake -S "$src" -B "$dir" -DKARVO_TESTS=OFF -DKARVO_PGO=generate "$@"
cmake --build "$dir" -j8 --target karvo
# The training run, away from any karvo.ini.
run=$(mktemp -d)
(cd "$run" && printf '1\n\nbench\nquit\n' | "$dir/karvo" | grep -a 'n/s')
rm -rf "$run"
cmake -S "$src" -B "$dir" -DKARVO_PGO=use "$@"
cmake --build "$dir" -j8 --target karvo
echo "built $dir/karvo"
