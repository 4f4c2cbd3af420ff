// Clips from glTF node animations: paths, axes, durations, and files with bad indices.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <nlohmann/json.hpp>

#include "anim/gltf_clips.h"
#include "core/log.h"

namespace pavouk::testing {
namespace {

using nlohmann::json;

// Builds a tiny glTF model in memory, with its key data embedded as base64 text, and loads it as
// animation clips. The sound model shows how node names become part paths and how glTF's axes are
// turned into the engine's. Each damaged copy differs from it in one place and must be refused
// with a message about that place. The encoder turns three bytes at a time into four digits and
// pads a short last group with equals signs.
std::string base64(const std::vector<unsigned char>& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Packs up to three bytes into 24 bits, with zeros for those that are lacking. The single
        // byte 0x4D gives 0x4D0000, whose first two six-bit groups are 19 and 16, so the text is
        // \"TQ==\".
        const unsigned v = bytes[i] << 16 | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                           (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += digits[v >> 18 & 63];
        out += digits[v >> 12 & 63];
        out += i + 1 < bytes.size() ? digits[v >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? digits[v & 63] : '=';
    }
    return out;
}

/// Root → Arm; "swing" moves Arm (0,0,0) → (1,2,3) linearly and turns it 90° about glTF's y in a step.
json sampleFile(std::vector<float> times = {0, 1}) {
    const float s = std::sqrt(0.5f);
    std::vector<float> floats = times;
    // After the two times come two positions and two quaternions with w last. That puts positions
    // at byte 2 * 4 = 8 and rotations at 8 + 6 * 4 = 32, the offsets written in the accessors
    // below, so the list of times must keep exactly two entries. With s as both sine and cosine of
    // 45 degrees, the last key is a 90 degree turn.
    floats.insert(floats.end(), {0, 0, 0, 1, 2, 3, 0, 0, 0, 1, 0, s, 0, s});
    std::vector<unsigned char> bytes(floats.size() * 4);
    // Copies the floats in the machine's own byte order, which fits glTF only where that is
    // little-endian.
    std::memcpy(bytes.data(), floats.data(), bytes.size());
    return json{
        {"asset", {{"version", "2.0"}}},
        {"scene", 0},
        {"scenes", json::array({{{"nodes", {0}}}})},
        {"nodes", json::array({{{"name", "Root"}, {"children", {1}}}, {{"name", "Arm"}}})},
        {"buffers", json::array({{{"byteLength", bytes.size()},
                                  {"uri", "data:application/octet-stream;base64," + base64(bytes)}}})},
        {"bufferViews", json::array({{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", bytes.size()}}})},
        {"accessors",
         json::array({
             {{"bufferView", 0},
              {"byteOffset", 0},
              {"componentType", 5126},
              {"count", 2},
              {"type", "SCALAR"}},
             {{"bufferView", 0}, {"byteOffset", 8}, {"componentType", 5126}, {"count", 2}, {"type", "VEC3"}},
             {{"bufferView", 0}, {"byteOffset", 32}, {"componentType", 5126}, {"count", 2}, {"type", "VEC4"}},
         })},
        {"animations",
         json::array({{{"name", "swing"},
                       {"samplers", json::array({{{"input", 0}, {"output", 1}},
                                                 {{"input", 0}, {"output", 2}, {"interpolation", "STEP"}}})},
                       {"channels",
                        json::array({{{"sampler", 0}, {"target", {{"node", 1}, {"path", "translation"}}}},
                                     {{"sampler", 1}, {"target", {{"node", 1}, {"path", "rotation"}}}}})}}})},
    };
}

TEST(GltfClips, NodeAnimationsBecomeClipsInEngineAxes) {
    Log log;
    LogCapture captured(log);
    const auto set = loadGltfClips(sampleFile().dump(), "anims/arm.gltf", ".", log);
    ASSERT_TRUE(set.has_value());
    EXPECT_EQ(captured.count(LogLevel::Error), 0u);
    ASSERT_EQ(set->size(), 1u);
    const AnimationClip& swing = *set->front();
    EXPECT_EQ(swing.name, "swing");
    EXPECT_FLOAT_EQ(swing.length, 1) << "the length is the last key time";
    EXPECT_FALSE(swing.additive);
    // Both channels target the same node, so they have to end up in one track.
    ASSERT_EQ(swing.tracks.size(), 1u);
    const ClipTrack& arm = swing.tracks[0];
    // The path includes the scene's root node, so a model playing this clip needs a part called
    // Root.
    EXPECT_EQ(arm.path, "Root/Arm");
    EXPECT_EQ(arm.position.sample(1), Vec3(-1, 2, 3)) << "glTF's x points the other way";
    // Halfway between (0, 0, 0) and (-1, 2, 3), so the flipped x holds between keys as well.
    EXPECT_EQ(arm.position.sample(0.5f), Vec3(-0.5f, 1, 1.5f));
    EXPECT_EQ(arm.rotation.sample(0.5f), identityRotation()) << "STEP keys hold";
    // Mirroring x reverses the sense of a turn about y, which makes glTF's +90 come out as -90.
    EXPECT_NEAR(std::abs(glm::dot(arm.rotation.sample(1), eulerToQuat({0, -90, 0}))), 1, 1e-5f);

    // A second Arm under the same parent gives two nodes one path. The file still loads, but the
    // clash is logged because a path can no longer tell the two apart.
    json twins = sampleFile();
    twins["nodes"].push_back({{"name", "Arm"}});
    twins["nodes"][0]["children"] = {1, 2};
    ASSERT_TRUE(loadGltfClips(twins.dump(), "anims/arm.gltf", ".", log).has_value());
    EXPECT_TRUE(captured.contains("nodes 1 and 2 are both at \"Root/Arm\""));
}

TEST(GltfClips, BadIndicesAndKeysAreRefused) {
    // The damage is aimed so that the wanted check is the one that answers. Three positions still
    // end at byte 8 + 3 * 12 = 44 of 64, so only the count is wrong; 20 rotations need 320 bytes
    // and run off the buffer.
    const struct {
        const char* what;
        std::function<void(json&)> damage;
        const char* message;
    } cases[] = {
        {"target node", [](json& f) { f["animations"][0]["channels"][0]["target"]["node"] = 7; },
         "channel 0 targets node 7, which does not exist"},
        {"sampler", [](json& f) { f["animations"][0]["channels"][1]["sampler"] = 3; },
         "channel 1 uses sampler 3"},
        {"child", [](json& f) { f["nodes"][1]["children"] = {9}; },
         "node 1 has child 9, which does not exist"},
        {"cycle", [](json& f) { f["nodes"][1]["children"] = {0}; }, "is reached twice"},
        {"accessor", [](json& f) { f["animations"][0]["samplers"][0]["output"] = 9; },
         "refers to accessor 9"},
        {"count", [](json& f) { f["accessors"][1]["count"] = 3; }, "2 key times but 3 values"},
        {"past end", [](json& f) { f["accessors"][2]["count"] = 20; }, "reaches past the end of its buffer"},
        {"type", [](json& f) { f["accessors"][1]["type"] = "VEC2"; }, "components per key"},
        {"path", [](json& f) { f["animations"][0]["channels"][0]["target"]["path"] = "colour"; },
         "unknown target path \"colour\""},
    };
    for (const auto& c : cases) {
        // Each case starts from a new model, so damage does not pile up.
        json file = sampleFile();
        c.damage(file);
        Log log;
        LogCapture captured(log);
        EXPECT_FALSE(loadGltfClips(file.dump(), "anims/arm.gltf", ".", log).has_value()) << c.what;
        EXPECT_TRUE(captured.contains("ANIM: anims/arm.gltf: ")) << c.what;
        EXPECT_TRUE(captured.contains(c.message))
            << c.what << ": " << (captured.lines().empty() ? "" : captured.lines().back().text);
    }
    Log log;
    LogCapture captured(log);
    // Two times in falling order keep the buffer layout intact, which leaves the order of the keys
    // as the one mistake.
    EXPECT_FALSE(loadGltfClips(sampleFile({1, 0}).dump(), "anims/arm.gltf", ".", log).has_value());
    EXPECT_TRUE(captured.contains("key times go backwards at key 1"));
    // Text that is not JSON must end in a logged error and an empty result too.
    EXPECT_FALSE(loadGltfClips("not a model", "anims/arm.gltf", ".", log).has_value());
    EXPECT_TRUE(captured.contains("ANIM: anims/arm.gltf: not a readable glTF file"));
}

}  // namespace
}  // namespace pavouk::testing
