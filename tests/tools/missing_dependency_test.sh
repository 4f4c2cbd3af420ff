#!/usr/bin/env bash
# A machine that lacks a library must not configure: the configure stops and names the Debian package
# to install. Hides libraries' .pc files from pkg-config (a private search path holding every .pc file
# but the hidden ones) and configures a scratch build against it.
#   missing_dependency_test.sh SOURCE_DIR
set -euo pipefail
src="$1"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/pavouk-missing-dep-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
status=0

# hidden .pc files (without .pc) | packages the message must name
cases=(
  "bullet|libbullet-dev"
  "sdl2|libsdl2-dev"
  "bullet openal imgui|libbullet-dev libopenal-dev libimgui-dev"
)
for c in "${cases[@]}"; do
  hidden="${c%%|*}"
  packages="${c#*|}"
  pc="$scratch/pc"
  rm -rf "$pc" "$scratch/build"
  mkdir -p "$pc"
  IFS=: read -ra dirs <<<"$(pkg-config --variable pc_path pkg-config)"
  for d in "${dirs[@]}"; do
    for f in "$d"/*.pc; do
      [ -e "$f" ] && [ ! -e "$pc/$(basename "$f")" ] && ln -s "$f" "$pc/"
    done
  done
  for h in $hidden; do
    [ -e "$pc/$h.pc" ] || { echo "FAIL: $h.pc is not installed here, so hiding it shows nothing"; status=1; }
    rm -f "$pc/$h.pc"
  done
  if PKG_CONFIG_LIBDIR="$pc" PKG_CONFIG_PATH="" cmake -G Ninja -S "$src" -B "$scratch/build" \
       -DPAVOUK_BENCH=OFF >"$scratch/out" 2>&1; then
    echo "FAIL: with $hidden hidden the configure succeeded"
    status=1
    continue
  fi
  # One error, naming every missing package on one install line.
  line="$(grep -E 'apt-get install' "$scratch/out" || true)"
  for p in $packages; do
    if ! grep -qw -- "$p" <<<"$line"; then
      echo "FAIL: with $hidden hidden the error does not name $p:"
      cat "$scratch/out"
      status=1
    fi
  done
  if [ "$(wc -w <<<"${line#*install}")" -ne "$(wc -w <<<"$packages")" ]; then
    echo "FAIL: with $hidden hidden the error names other packages too: $line"
    status=1
  fi
  echo "hidden $hidden: $line"
done
exit $status
