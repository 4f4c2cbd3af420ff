#!/usr/bin/env bash
# tools/check-house-rules passes a clean tree and catches a game file that includes a library's header
# (each such library belongs to the engine folder that wraps it) or the world's internal operations.
#   house_rules_test.sh SOURCE_DIR
set -euo pipefail
check="$1/tools/check-house-rules"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/pavouk-house-rules-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
status=0
mkdir -p "$scratch/src/game/weapons" "$scratch/src/platform/physics" "$scratch/apps/pavouk"
printf '#include <btBulletDynamicsCommon.h>\n' >"$scratch/src/platform/physics/bullet_world.h"
printf '#include <glm/glm.hpp>\n#include <nlohmann/json.hpp>\n#include "physics/physics_world.h"\n' \
  >"$scratch/src/game/weapons/fine.cpp"
"$check" "$scratch" >"$scratch/out" 2>&1 || { echo "FAIL: a clean tree was refused:"; cat "$scratch/out"; status=1; }

for include in '<btBulletDynamicsCommon.h>' '<BulletCollision/btCollisionWorld.h>' '<SDL.h>' '<SDL2/SDL.h>' \
               '<epoxy/gl.h>' '<AL/al.h>' '<imgui.h>' '<DetourCrowd.h>' '<Recast.h>' '<stb_image.h>' \
               '<tiny_gltf.h>' '<sqlite3.h>' '"SDL.h"' '"core/world_internal.h"'; do
  for file in src/game/weapons/bad.cpp apps/pavouk/bad.h; do
    printf '#include <vector>\n#include %s\n' "$include" >"$scratch/$file"
    if "$check" "$scratch" >"$scratch/out" 2>&1; then
      echo "FAIL: $file including $include passed"
      status=1
    elif ! grep -q "$file" "$scratch/out"; then
      echo "FAIL: the refusal of $include does not name $file:"
      cat "$scratch/out"
      status=1
    fi
    rm "$scratch/$file"
  done
done
exit $status
