/*
 * Turns the animations of a glTF file into a set of clips whose tracks address parts by node path.
 * loadGltfClips reads the model, lets nodePaths give each scene node a path, and has readAnimation
 * convert every animation channel by channel, mirroring the x axis on the way. The paths come
 * first because channels name nodes only by index. A GltfFault thrown in any of these steps
 * discards the whole file, whereas content that merely cannot be played is skipped or simplified
 * with a warning.
 */
#include "anim/gltf_clips.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "mesh/gltf_accessor.h"
#include "mesh/gltf_model.h"

#include "core/log.h"

namespace pavouk {

namespace {

// Roots count as depth 0, so a node at depth 64 is accepted and one at 65 is a fault.
constexpr int kMaxNodeDepth = 64;

/// Reads a float (or, for rotations, normalised integer) accessor as rows of `components` floats.
std::vector<float> readAccessor(const tinygltf::Model& model, int index, int components, bool allowNormalized,
                                const std::string& what) {
    const GltfAccessor accessor(model, index, what);
    if (accessor.components() != components)
        throw GltfFault{cat(what, ": accessor ", index, " has ", accessor.components(),
                            " components per key, not ", components)};
    const int type = accessor.componentType();
    const bool smallInteger =
        type == TINYGLTF_COMPONENT_TYPE_BYTE || type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
        type == TINYGLTF_COMPONENT_TYPE_SHORT || type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
    // Floats always pass. Integers pass only for callers that allow them, and then only when
    // flagged as normalised and 8 or 16 bits wide.
    if (!accessor.isFloat() && !(allowNormalized && accessor.normalized() && smallInteger))
        throw GltfFault{cat(what, ": accessor ", index, " does not hold floats")};
    std::vector<float> out;
    out.reserve(accessor.count() * static_cast<std::size_t>(components));
    for (std::size_t i = 0; i < accessor.count(); ++i) {
        for (int c = 0; c < components; ++c) {
            const auto v = static_cast<float>(accessor.get(i, c));
            // This also protects checkTimes, whose comparisons would all be false for a NaN and
            // let it through.
            if (!std::isfinite(v))
                throw GltfFault{cat(what, ": accessor ", index, " holds a value that is not finite")};
            out.push_back(v);
        }
    }
    return out;
}

/// Path of every node reachable from the scene roots; empty for nodes outside the scene.
std::vector<std::string> nodePaths(const tinygltf::Model& model) {
    const int count = static_cast<int>(model.nodes.size());
    std::vector<int> roots;
    // Uses the default scene if its index is valid, otherwise the first scene. A file without
    // scenes is walked from the nodes that no other node lists as a child.
    if (!model.scenes.empty()) {
        const int s = model.defaultScene >= 0 && model.defaultScene < static_cast<int>(model.scenes.size())
                          ? model.defaultScene
                          : 0;
        roots = model.scenes[static_cast<std::size_t>(s)].nodes;
    } else {
        // Child indices out of range are ignored here; the walk below faults on them when it
        // reaches their parent. Nodes that form a closed cycle are all children, so none becomes a
        // root and their paths stay empty.
        std::vector<bool> isChild(model.nodes.size(), false);
        for (const auto& n : model.nodes)
            for (int c : n.children)
                if (c >= 0 && c < count) isChild[static_cast<std::size_t>(c)] = true;
        for (int i = 0; i < count; ++i)
            if (!isChild[static_cast<std::size_t>(i)]) roots.push_back(i);
    }
    std::vector<std::string> paths(model.nodes.size());
    std::vector<bool> seen(model.nodes.size(), false);
    struct Item {
        int node;
        std::string path;
        int depth;
    };
    // An explicit stack takes the place of recursion. Nodes come off in a different order than the
    // file lists them, but a path depends only on a node's ancestors.
    std::vector<Item> stack;
    for (int r : roots) stack.push_back({r, "", 0});
    while (!stack.empty()) {
        // The item is moved out before the pop, because pushing the children may reallocate the
        // stack.
        Item item = std::move(stack.back());
        stack.pop_back();
        if (item.node < 0 || item.node >= count)
            throw GltfFault{cat("the scene refers to node ", item.node, ", which does not exist")};
        if (item.depth > kMaxNodeDepth) throw GltfFault{cat("nodes nest deeper than ", kMaxNodeDepth)};
        const auto n = static_cast<std::size_t>(item.node);
        // A second visit would give the node two paths, and in a cycle the walk would go on.
        // Faulting here means each node is expanded at most once.
        if (seen[n]) throw GltfFault{cat("node ", item.node, " is reached twice (a cycle, or two parents)")};
        seen[n] = true;
        const std::string& name = model.nodes[n].name;
        // An unnamed node is called after its index, so a root "Rig" with unnamed child 3 and
        // grandchild "Hand" gives "Rig/node3/Hand". A visited node therefore never has an empty
        // path, which lets an empty one stand for "not in the scene".
        paths[n] = item.path.empty() ? (name.empty() ? cat("node", item.node) : name)
                                     : cat(item.path, "/", name.empty() ? cat("node", item.node) : name);
        for (int c : model.nodes[n].children) {
            if (c < 0 || c >= count)
                throw GltfFault{cat("node ", item.node, " has child ", c, ", which does not exist")};
            stack.push_back({c, paths[n], item.depth + 1});
        }
    }
    return paths;
}

// Equal neighbours are allowed: 0, 0.4, 0.4 passes, while 0, 0.5, 0.4 faults at key 2. Once this
// has passed, the last time is the largest, which readAnimation relies on for the clip length.
void checkTimes(const std::vector<float>& times, const std::string& what) {
    for (std::size_t i = 0; i < times.size(); ++i) {
        if (times[i] < 0) throw GltfFault{cat(what, ": key time ", times[i], " is negative")};
        if (i > 0 && times[i] < times[i - 1])
            throw GltfFault{cat(what, ": key times go backwards at key ", i)};
    }
}

/// Two nodes at one path cannot both be found by it: the part found is the first.
void warnSharedPaths(const std::vector<std::string>& paths, std::string_view file, Log& log) {
    std::vector<std::pair<std::string, std::size_t>> sorted;
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (!paths[i].empty()) sorted.emplace_back(paths[i], i);
    // Sorting by path, then by node index, puts equal paths side by side, so comparing neighbours
    // is enough. Three nodes at one path give two warnings.
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i].first == sorted[i - 1].first)
            log.warning("ANIM: ", file, ": nodes ", sorted[i - 1].second, " and ", sorted[i].second,
                        " are both at \"", sorted[i].first, "\"; their tracks move the same part");
}

// Builds one clip. Channels that move the same path are gathered in one track, each filling its
// position, rotation or scale curve. Broken references and malformed keys throw, while morph
// weights and nodes outside the scene cost only their own channel.
AnimationClip readAnimation(const tinygltf::Model& model, std::size_t index,
                            const std::vector<std::string>& paths, std::string_view file, Log& log) {
    const auto& anim = model.animations[index];
    AnimationClip clip;
    clip.source = std::string(file);
    clip.name = anim.name.empty() ? cat("animation", index) : anim.name;
    const std::string where = cat("animation \"", clip.name, "\"");
    for (std::size_t c = 0; c < anim.channels.size(); ++c) {
        const auto& ch = anim.channels[c];
        const std::string what = cat(where, " channel ", c);
        // Tested before the node and sampler checks, so a weights channel is skipped without being
        // validated further.
        if (ch.target_path == "weights") {
            log.warning("ANIM: ", file, ": ", what, ": morph-target weights are not played");
            continue;
        }
        if (ch.target_node < 0 || ch.target_node >= static_cast<int>(model.nodes.size()))
            throw GltfFault{cat(what, " targets node ", ch.target_node, ", which does not exist")};
        const std::string& path = paths[static_cast<std::size_t>(ch.target_node)];
        if (path.empty()) {
            log.warning("ANIM: ", file, ": ", what, ": node ", ch.target_node,
                        " is not in the scene; skipped");
            continue;
        }
        if (ch.sampler < 0 || ch.sampler >= static_cast<int>(anim.samplers.size()))
            throw GltfFault{cat(what, " uses sampler ", ch.sampler, ", which does not exist")};
        const auto& sampler = anim.samplers[static_cast<std::size_t>(ch.sampler)];
        Interpolation interpolation = Interpolation::Linear;
        bool cubic = false;
        if (sampler.interpolation == "STEP") {
            interpolation = Interpolation::Step;
        } else if (sampler.interpolation == "CUBICSPLINE") {
            // Only the middle value of each key triple is used and the tangents are dropped, so
            // the curve passes through the same keys but runs straight between them.
            cubic = true;
            log.warning("ANIM: ", file, ": ", what, ": cubic-spline keys are played as linear");
        } else if (sampler.interpolation != "LINEAR" && !sampler.interpolation.empty()) {
            throw GltfFault{cat(what, ": unknown interpolation \"", sampler.interpolation, "\"")};
        }
        const bool rotation = ch.target_path == "rotation";
        if (!rotation && ch.target_path != "translation" && ch.target_path != "scale")
            throw GltfFault{cat(what, ": unknown target path \"", ch.target_path, "\"")};
        const int components = rotation ? 4 : 3;
        const std::vector<float> times = readAccessor(model, sampler.input, 1, false, what + " times");
        const std::vector<float> raw =
            readAccessor(model, sampler.output, components, rotation, what + " values");
        checkTimes(times, what);
        const std::size_t perKey = cubic ? 3 : 1;  // in-tangent, value, out-tangent
        // Must come before times.back() is read further down.
        if (times.empty()) throw GltfFault{cat(what, " has no keys")};
        // Five cubic rotation keys, for instance, need 5 * 3 * 4 = 60 floats. The value lambda
        // indexes raw without bounds checks and depends on this equality.
        if (raw.size() != times.size() * perKey * static_cast<std::size_t>(components))
            throw GltfFault{cat(what, ": ", times.size(), " key times but ", raw.size() / components / perKey,
                                " values")};
        auto track = std::find_if(clip.tracks.begin(), clip.tracks.end(),
                                  [&](const ClipTrack& t) { return t.path == path; });
        if (track == clip.tracks.end()) {
            clip.tracks.push_back({});
            // push_back may move the tracks, so the iterator is taken afresh afterwards.
            track = clip.tracks.end() - 1;
            track->path = path;
        }
        // Finds one component of a key in the flat array, stepping over the in-tangent for cubic
        // keys. Component 1 of rotation key 2 is at 2 * 4 + 1 = 9 normally, and at (2 * 3 + 1) * 4
        // + 1 = 29 for cubic keys.
        auto value = [&](std::size_t key, int comp) {
            return raw[(key * perKey + (cubic ? 1 : 0)) * static_cast<std::size_t>(components) +
                       static_cast<std::size_t>(comp)];
        };
        if (rotation) {
            RotationCurve& curve = track->rotation;
            // Clearing first means that a later channel for the same path and property replaces
            // the earlier one instead of adding to it.
            curve = {};
            curve.times = times;
            curve.interpolation = interpolation;
            for (std::size_t k = 0; k < times.size(); ++k) {
                // glTF stores x, y, z, w while the constructor takes w first. Mirroring x reverses
                // turns about y and z but not about x, so 90 degrees about y becomes -90.
                Quat q(value(k, 3), value(k, 0), -value(k, 1), -value(k, 2));  // mirrored x axis
                const float len = glm::length(q);
                // Brings keys back to unit length. One too short to have a direction becomes no
                // rotation, which avoids dividing by zero.
                curve.quats.push_back(len > 1e-6f ? q / len : identityRotation());
            }
        } else {
            Vec3Curve& curve = ch.target_path == "translation" ? track->position : track->scale;
            curve = {};
            curve.times = times;
            curve.interpolation = interpolation;
            // Translation (1, 2, 3) becomes (-1, 2, 3). Scale factors are the same in a mirrored
            // space, so they keep their sign.
            const float mirror = ch.target_path == "translation" ? -1.0f : 1.0f;
            for (std::size_t k = 0; k < times.size(); ++k)
                curve.values.emplace_back(mirror * value(k, 0), value(k, 1), value(k, 2));
        }
        // The channel that ends last decides the clip's length.
        clip.length = std::max(clip.length, times.back());
    }
    return clip;
}

}  // namespace

std::optional<ClipSet> loadGltfClips(std::string_view bytes, std::string_view file,
                                     const std::filesystem::path& baseDir, Log& log,
                                     const std::filesystem::path& contentRoot) {
    std::optional<tinygltf::Model> read = readGltfModel(bytes, file, baseDir, "ANIM", log, contentRoot);
    if (!read) return std::nullopt;
    const tinygltf::Model& model = *read;
    try {
        const std::vector<std::string> paths = nodePaths(model);
        // Shared paths matter only to tracks, so a model without animations is spared the
        // warnings.
        if (!model.animations.empty()) warnSharedPaths(paths, file, log);
        ClipSet out;
        for (std::size_t i = 0; i < model.animations.size(); ++i) {
            auto clip = std::make_shared<AnimationClip>(readAnimation(model, i, paths, file, log));
            clip->prepare();
            // A clip whose keys are all at time 0 has no duration to play. Written as a negation,
            // the test would reject a NaN as well.
            if (!(clip->length > 0)) {
                log.warning("ANIM: ", file, ": animation \"", clip->name,
                            "\" has no keys after time 0; skipped");
                continue;
            }
            // This follows the length test, so an animation skipped there does not claim its name
            // and a later one may still use it.
            if (std::any_of(out.begin(), out.end(),
                            [&](const ClipPtr& c) { return c->name == clip->name; })) {
                log.warning("ANIM: ", file, ": a second animation named \"", clip->name,
                            "\"; the first is kept");
                continue;
            }
            out.push_back(std::move(clip));
        }
        // A readable file without usable animations gives an empty set, not nothing, so callers
        // can tell it from a failed load.
        if (out.empty()) log.warning("ANIM: ", file, ": holds no animations");
        return out;
    } catch (const GltfFault& f) {
        log.error("ANIM: ", file, ": ", f.what);
        return std::nullopt;
    }
}

}  // namespace pavouk
