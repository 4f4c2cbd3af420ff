#!/bin/sh
# Runs the physics benchmarks of a build tree and prints only their result lines:
#   compare physics_raycast_1000_boxes_terrain ours=<µs per ray> raw=<µs per ray> ratio=<ours/raw>
#   compare physics_mover_1000_moves ours=<µs per 1000 moves> raw=<µs per 1000 moves> ratio=<ours/raw>
# Usage: bench/physics/compare.sh <build-dir>
set -eu
build=${1:?usage: compare.sh <build-dir>}
exe=$(find "$build" -type f -name bench_physics -perm -u+x | head -n 1)
if [ -z "$exe" ]; then
    echo "compare.sh: no bench_physics under $build (build the bench_physics target)" >&2
    exit 1
fi
"$exe" | grep -E '^compare '
