#!/bin/sh
# Runs the navigation benchmarks of a build tree and prints only their result lines:
#   compare <name> ours=<µs per frame> raw=<µs per frame> ratio=<ours/raw>
#   report <name> value=<ms>
# Usage: bench/nav/compare.sh <build-dir>
set -eu
build=${1:?usage: compare.sh <build-dir>}
exe=$(find "$build" -type f -name bench_nav -perm -u+x | head -n 1)
if [ -z "$exe" ]; then
    echo "compare.sh: no bench_nav under $build (build the bench_nav target)" >&2
    exit 1
fi
"$exe" | grep -E '^(compare|report) '
