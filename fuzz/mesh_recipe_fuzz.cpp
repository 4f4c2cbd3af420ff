// The mesh recipe reader: the input is a mesh recipe, drawn, collided with and walked on (it is a
// source of the scene's navigation mesh).
#include "fuzz_target.h"
#include "stage.h"

using namespace pavouk;

PAVOUK_FUZZ_TARGET(mesh_recipe) {
    fuzz::Stage& stage = fuzz::Stage::fresh();
    stage.writeContent("meshes/fuzz.json", input);
    fuzz::InputLog log;
    auto engine = fuzz::startStage(stage, log.log(), fuzz::stageScene(R"(
        {"name": "Ground", "layer": "Ground", "components": [
            {"type": "MeshRenderer", "mesh": "meshes/fuzz.json"},
            {"type": "MeshCollider", "mesh": "meshes/fuzz.json"},
            {"type": "NavMeshSource", "shape": "Mesh", "mesh": "meshes/fuzz.json"}]},
        {"name": "Ball", "position": [0, 3, 0], "components": [
            {"type": "SphereCollider", "radius": 0.3}, {"type": "RigidBody", "mass": 1}]})"));
    if (engine) fuzz::runFrames(*engine);
    return 0;
}
