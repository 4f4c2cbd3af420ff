#pragma once
// Tiny glTF files written by the tests themselves: one triangle (or a few), as JSON with an
// embedded base64 buffer or as a binary .glb container.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pavouk::testing {

inline std::string base64(const std::string& bytes) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const auto n =
            (std::uint8_t(bytes[i]) << 16) | (std::uint8_t(bytes[i + 1]) << 8) | std::uint8_t(bytes[i + 2]);
        out += {k[n >> 18], k[(n >> 12) & 63], k[(n >> 6) & 63], k[n & 63]};
    }
    if (i + 1 == bytes.size()) {
        const auto n = std::uint8_t(bytes[i]) << 16;
        out += {k[n >> 18], k[(n >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        const auto n = (std::uint8_t(bytes[i]) << 16) | (std::uint8_t(bytes[i + 1]) << 8);
        out += {k[n >> 18], k[(n >> 12) & 63], k[(n >> 6) & 63], '='};
    }
    return out;
}

/// Geometry and structure of a test file.
struct GltfSpec {
    std::vector<float> positions{0, 0, 0, 1, 0, 0, 0, 1, 0};  // x, y, z per vertex
    std::vector<std::uint16_t> indices{0, 1, 2};
    std::vector<float> translation{2, 0, 0};
    std::vector<float> baseColor{1, 0.5f, 0.25f, 1};
    nlohmann::json extraNodes = nlohmann::json::array();  // appended after node 0
    nlohmann::json node0Children = nlohmann::json::array();
    int positionCountOverride = -1;  // lies about the vertex count when >= 0
};

/// The buffer (positions then indices, padded to 4 bytes) and the JSON that describes it.
inline std::pair<nlohmann::json, std::string> gltfParts(const GltfSpec& s) {
    std::string bin(reinterpret_cast<const char*>(s.positions.data()), s.positions.size() * 4);
    const std::size_t indexOffset = bin.size();
    bin.append(reinterpret_cast<const char*>(s.indices.data()), s.indices.size() * 2);
    while (bin.size() % 4) bin.push_back('\0');
    const int vertices = s.positionCountOverride >= 0 ? s.positionCountOverride : int(s.positions.size() / 3);
    nlohmann::json j = {
        {"asset", {{"version", "2.0"}}},
        {"scene", 0},
        {"scenes", {{{"nodes", {0}}}}},
        {"nodes", {{{"mesh", 0}, {"translation", s.translation}, {"children", s.node0Children}}}},
        {"meshes",
         {{{"primitives", {{{"attributes", {{"POSITION", 0}}}, {"indices", 1}, {"material", 0}}}}}}},
        {"materials", {{{"pbrMetallicRoughness", {{"baseColorFactor", s.baseColor}}}}}},
        {"buffers", {{{"byteLength", bin.size()}}}},
        {"bufferViews",
         {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", indexOffset}},
          {{"buffer", 0}, {"byteOffset", indexOffset}, {"byteLength", s.indices.size() * 2}}}},
        {"accessors",
         {{{"bufferView", 0},
           {"componentType", 5126},
           {"count", vertices},
           {"type", "VEC3"},
           {"min", {0, 0, 0}},
           {"max", {1, 1, 0}}},
          {{"bufferView", 1}, {"componentType", 5123}, {"count", s.indices.size()}, {"type", "SCALAR"}}}},
    };
    for (const auto& n : s.extraNodes) j["nodes"].push_back(n);
    return {j, bin};
}

/// A .gltf text with the buffer embedded as a data URI.
inline std::string gltfText(const GltfSpec& s) {
    auto [j, bin] = gltfParts(s);
    j["buffers"][0]["uri"] = "data:application/octet-stream;base64," + base64(bin);
    return j.dump();
}

/// A .glb container: header, JSON chunk, BIN chunk.
inline std::string glbBytes(const GltfSpec& s) {
    auto [j, bin] = gltfParts(s);
    std::string text = j.dump();
    while (text.size() % 4) text.push_back(' ');
    std::string out;
    const auto u32 = [&](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    out += "glTF";
    u32(2);
    u32(static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + bin.size()));
    u32(static_cast<std::uint32_t>(text.size()));
    u32(0x4E4F534A);  // "JSON"
    out += text;
    u32(static_cast<std::uint32_t>(bin.size()));
    u32(0x004E4942);  // "BIN\0"
    out += bin;
    return out;
}

}  // namespace pavouk::testing
