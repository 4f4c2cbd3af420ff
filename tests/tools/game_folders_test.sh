#!/usr/bin/env bash
# tools/check-game-folders passes folders that include only lower layers, and refuses, naming the files,
# two folders that include each other and a folder that includes a higher layer.
#   game_folders_test.sh SOURCE_DIR
set -euo pipefail
check="$1/tools/check-game-folders"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/pavouk-game-folders-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
game="$scratch/src/game"
mkdir -p "$game/shared" "$game/weapons" "$game/player" "$game/ai/core"
printf '#pragma once\n' >"$game/messages.h"
printf '#pragma once\n' >"$game/shared/carrier.h"
printf '#pragma once\n#include "shared/carrier.h"\n#include "messages.h"\n#include "core/world.h"\n' >"$game/weapons/gun.h"
printf '#include "player/body.h"\n#include "body.h"\n#include "weapons/gun.h"\n' >"$game/player/body.cpp"
printf '#pragma once\n' >"$game/player/body.h"
printf '#pragma once\n#include "../../messages.h"\n' >"$game/ai/core/state.h"
status=0
if ! "$check" "$scratch" >"$scratch/out" 2>&1; then
  echo "FAIL: a tree in layer order was refused:"; cat "$scratch/out"; status=1
fi

# weapons/gun.cpp reaches back up into the player: a cycle.
printf '#include "weapons/gun.h"\n#include "player/body.h"\n' >"$game/weapons/gun.cpp"
if "$check" "$scratch" >"$scratch/out" 2>&1; then
  echo "FAIL: player and weapons including each other passed"; status=1
elif ! grep -qF 'include cycle among game folders: player -> weapons -> player (src/game/player/body.cpp includes weapons/gun.h; src/game/weapons/gun.cpp includes player/body.h)' "$scratch/out"; then
  echo "FAIL: the cycle is not named with its files:"; cat "$scratch/out"; status=1
fi
rm "$game/weapons/gun.cpp"

# The shared folder including a folder above it, through a path relative to the file: no cycle, but
# the layers refuse it.
printf '#pragma once\n#include "../ai/core/state.h"\n' >"$game/shared/carrier_ai.h"
if "$check" "$scratch" >"$scratch/out" 2>&1; then
  echo "FAIL: shared including ai passed"; status=1
elif ! grep -q 'src/game/shared/carrier_ai.h includes ../ai/core/state.h: game folder ai is in a layer above shared' "$scratch/out" ||
     grep -q 'include cycle' "$scratch/out"; then
  echo "FAIL: the upward include is not named (or called a cycle):"; cat "$scratch/out"; status=1
fi
exit $status
