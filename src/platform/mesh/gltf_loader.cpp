/*
 * Flattens a glTF model's node tree into a single MeshData. loadGltfMesh() reads the model, picks
 * the root nodes and walks each with addNode(), which multiplies the transforms on the way down
 * and appends every triangle primitive that readPrimitive() extracts. Any step reports bad content
 * by throwing a GltfFault, which is caught in loadGltfMesh() alone, so a fault anywhere discards
 * the whole mesh instead of returning part of it.
 */
#include "mesh/gltf_loader.h"

#include <cstring>
#include <string>

#include "mesh/gltf_accessor.h"
#include "mesh/gltf_model.h"

#include "core/log.h"
#include "mesh/mesh_ops.h"

namespace pavouk {

namespace {
// Roots start at depth 0, so a node at depth 64 is still accepted and one at 65 is a fault. This
// is also what ends the recursion when nodes form a cycle.
constexpr int kMaxNodeDepth = 64;

// A node gives either a full matrix or separate translation, rotation and scale; a complete matrix
// wins. Parts that are absent count as identity.
Mat4 nodeMatrix(const tinygltf::Node& node) {
    if (node.matrix.size() == 16) {
        Mat4 m;
        // glTF stores matrices by column and glm indexes the column first, so no transpose is
        // needed: element 13 goes to m[3][1], the y translation.
        for (int i = 0; i < 16; ++i)
            m[i / 4][i % 4] = static_cast<float>(node.matrix[static_cast<std::size_t>(i)]);
        return m;
    }
    // Each part is multiplied on from the right, so a point is scaled first, then rotated, then
    // moved. A point at x = 1 with scale 2 and translation 3 ends at 5; the reverse order would
    // give 8.
    Mat4 m(1);
    if (node.translation.size() == 3)
        m = glm::translate(m, Vec3(node.translation[0], node.translation[1], node.translation[2]));
    if (node.rotation.size() == 4)  // glTF stores x, y, z, w
        m *= glm::mat4_cast(
            glm::normalize(Quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                                static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2]))));
    if (node.scale.size() == 3) m = glm::scale(m, Vec3(node.scale[0], node.scale[1], node.scale[2]));
    return m;
}

// Builds one primitive in its own local space; addNode() applies the transform. `what` names the
// primitive in every fault message.
MeshData readPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& prim,
                       const std::string& what) {
    const auto pos = prim.attributes.find("POSITION");
    if (pos == prim.attributes.end()) throw GltfFault{cat(what, " has no POSITION attribute")};
    GltfAccessor positions(model, pos->second, what + " POSITION");
    if (positions.components() != 3 || positions.componentType() != TINYGLTF_COMPONENT_TYPE_FLOAT)
        throw GltfFault{cat(what, " POSITION must be three floats")};
    MeshData m;
    const std::size_t n = positions.count();
    for (std::size_t i = 0; i < n; ++i)
        m.positions.emplace_back(positions.get(i, 0), positions.get(i, 1), positions.get(i, 2));

    // Reads an optional attribute. An absent one leaves `out` empty; a present one must have a row
    // for every position, so that one index addresses all the arrays. Components beyond `wanted`
    // are allowed.
    const auto readVec = [&](const char* name, int wanted, auto& out, auto make) {
        const auto it = prim.attributes.find(name);
        if (it == prim.attributes.end()) return;
        GltfAccessor r(model, it->second, what + " " + name);
        if (r.count() != n || r.components() < wanted)
            throw GltfFault{cat(what, " ", name, " has ", r.count(), " rows for ", n, " positions")};
        for (std::size_t i = 0; i < n; ++i) out.push_back(make(r, i));
    };
    readVec("NORMAL", 3, m.normals, [](const GltfAccessor& r, std::size_t i) {
        return normalizeOrZero(Vec3(r.get(i, 0), r.get(i, 1), r.get(i, 2)));
    });
    readVec("TEXCOORD_0", 2, m.uvs,
            [](const GltfAccessor& r, std::size_t i) { return Vec2(r.get(i, 0), r.get(i, 1)); });
    // Colors may have three or four components; with three, alpha becomes 1. Normalised integers
    // are already scaled by get(), so a byte of 255 arrives as 1.0.
    readVec("COLOR_0", 3, m.colors, [](const GltfAccessor& r, std::size_t i) {
        return Vec4(r.get(i, 0), r.get(i, 1), r.get(i, 2), r.components() == 4 ? r.get(i, 3) : 1.0);
    });

    if (prim.indices >= 0) {
        GltfAccessor idx(model, prim.indices, what + " indices");
        if (idx.components() != 1 || idx.componentType() == TINYGLTF_COMPONENT_TYPE_FLOAT)
            throw GltfFault{cat(what, " indices must be whole numbers")};
        for (std::size_t i = 0; i < idx.count(); ++i) {
            // The double from get() holds every 32-bit unsigned value exactly, so large indices
            // lose nothing on the way.
            const auto v = static_cast<std::uint64_t>(idx.get(i, 0));
            if (v >= n)
                throw GltfFault{cat(what, " index ", i, " is ", v, " but there are only ", n, " vertices")};
            m.indices.push_back(static_cast<std::uint32_t>(v));
        }
    } else {
        // Without an index list the vertices are used in file order, three to a triangle.
        for (std::size_t i = 0; i < n; ++i) m.indices.push_back(static_cast<std::uint32_t>(i));
    }
    // Covers both branches: 7 vertices without indices leave a remainder of 1 and are refused,
    // just like 7 indices.
    if (m.indices.size() % 3 != 0)
        throw GltfFault{cat(what, " has ", m.indices.size(), " indices, not whole triangles")};

    if (prim.material >= 0) {
        if (prim.material >= static_cast<int>(model.materials.size()))
            throw GltfFault{cat(what, " refers to material ", prim.material, ", which does not exist")};
        const auto& f =
            model.materials[static_cast<std::size_t>(prim.material)].pbrMetallicRoughness.baseColorFactor;
        // By now `m` already holds the file's own vertex colors, if it has any. A factor without
        // four values leaves the mesh untinted.
        if (f.size() == 4) tintMesh(m, Vec4(f[0], f[1], f[2], f[3]));
    }
    if (m.normals.empty()) computeNormals(m);
    return m;
}

// Adds a node's mesh and then its children, depth first. `parent` is the product of all transforms
// above the node, with loadGltfMesh()'s axis mirror outermost. A node reached through two parents
// is added once for each.
void addNode(const tinygltf::Model& model, int index, const Mat4& parent, int depth, MeshData& out) {
    if (index < 0 || index >= static_cast<int>(model.nodes.size()))
        throw GltfFault{cat("node ", index, " does not exist")};
    if (depth > kMaxNodeDepth) throw GltfFault{cat("nodes nest deeper than ", kMaxNodeDepth, " (a cycle?)")};
    const auto& node = model.nodes[static_cast<std::size_t>(index)];
    const Mat4 m = parent * nodeMatrix(node);
    if (node.mesh >= 0) {
        if (node.mesh >= static_cast<int>(model.meshes.size()))
            throw GltfFault{cat("node ", index, " refers to mesh ", node.mesh, ", which does not exist")};
        const auto& mesh = model.meshes[static_cast<std::size_t>(node.mesh)];
        for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
            const auto& prim = mesh.primitives[p];
            // Triangle strips and fans are skipped too, as only plain triangle lists match this
            // mode.
            if (prim.mode != TINYGLTF_MODE_TRIANGLES) continue;  // points and lines have no surface
            appendMesh(out, readPrimitive(model, prim, cat("mesh ", node.mesh, " primitive ", p)), m);
        }
    }
    for (int child : node.children) addNode(model, child, m, depth + 1, out);
}
}  // namespace

std::optional<MeshData> loadGltfMesh(std::string_view bytes, std::string_view file,
                                     const std::filesystem::path& baseDir, Log& log,
                                     const std::filesystem::path& contentRoot) {
    std::optional<tinygltf::Model> read = readGltfModel(bytes, file, baseDir, "MESH", log, contentRoot);
    if (!read) return std::nullopt;
    const tinygltf::Model& model = *read;
    try {
        MeshData out;
        // From glTF's axes (right along -x) to this engine's (right along +x).
        const Mat4 toEngine = glm::scale(Mat4(1), Vec3(-1, 1, 1));
        // The mirror above is passed as the parent of every root, so it applies after all node
        // transforms: x = 2 under a root moved by 3 becomes 5, then -5.
        std::vector<int> roots;
        if (!model.scenes.empty()) {
            // A missing or out-of-range default scene falls back to the first one.
            const int s =
                model.defaultScene >= 0 && model.defaultScene < static_cast<int>(model.scenes.size())
                    ? model.defaultScene
                    : 0;
            roots = model.scenes[static_cast<std::size_t>(s)].nodes;
        } else {
            // No scene: every node that is nobody's child is a root.
            std::vector<bool> isChild(model.nodes.size(), false);
            for (const auto& n : model.nodes)
                for (int c : n.children)
                    if (c >= 0 && c < static_cast<int>(isChild.size()))
                        isChild[static_cast<std::size_t>(c)] = true;
            // With node 0 holding child 1 and node 2 standing alone, the roots are 0 and 2. If
            // every node is some node's child, no root remains and the file is reported as holding
            // no triangles.
            for (std::size_t i = 0; i < model.nodes.size(); ++i)
                if (!isChild[i]) roots.push_back(static_cast<int>(i));
        }
        for (int r : roots) addNode(model, r, toEngine, 0, out);
        // Tested before validation so that a file with nothing but points, lines or empty nodes
        // gets a message of its own.
        if (out.empty()) throw GltfFault{"holds no triangles"};
        if (const std::string why = validateMesh(out); !why.empty()) throw GltfFault{why};
        return out;
    } catch (const GltfFault& f) {
        log.error("MESH: ", file, ": ", f.what);
        return std::nullopt;
    }
}

}  // namespace pavouk
