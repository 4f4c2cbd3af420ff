/*
 * Keeps clip sets and animator controllers in two maps keyed by the exact path string asked for,
 * so that all askers share one constant object. A lookup tries the map first, then reads the text
 * through Content and hands it to the parser that suits the path. Results are stored whether or
 * not the load worked, so a failed file is not read again until clear() or, for clips, addClips()
 * changes its entry. One mutex guards both maps.
 */
#include "anim/animation_library.h"

#include "anim/clip_file.h"
#include "anim/controller.h"
#include "anim/gltf_clips.h"
#include "core/content.h"
#include "core/log.h"
#include "core/world.h"

namespace pavouk {

namespace {
bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}
}  // namespace

AnimationLibrary::AnimationLibrary(const Content* content, Log& log) : content_(content), log_(log) {}
AnimationLibrary::~AnimationLibrary() = default;

AnimationLibrary& AnimationLibrary::of(World& world) {
    if (auto* lib = world.service<AnimationLibrary>()) return *lib;
    return world.addService(std::make_unique<AnimationLibrary>(world.service<Content>(), world.log()));
}

std::shared_ptr<const ClipSet> AnimationLibrary::clips(std::string_view path) {
    std::lock_guard lock(mutex_);
    const std::string key(path);
    if (auto it = clips_.find(key); it != clips_.end()) return it->second;
    std::shared_ptr<const ClipSet> set;
    if (const auto hash = key.find('#'); hash != std::string::npos) {
        const std::string name = key.substr(hash + 1);
        // The whole file goes through clips() again and is cached under its own path, so
        // "a.json#walk" and "a.json#run" parse a.json once. This call locks mutex_ a second time
        // on the same thread.
        const auto whole = clips(key.substr(0, hash));
        auto one = std::make_shared<ClipSet>();
        for (const auto& clip : *whole)
            if (clip->name == name) one->push_back(clip);
        // An empty whole set stays silent here: a failed load also gives an empty set, and no name
        // could match in it.
        if (one->empty() && !whole->empty())
            log_.error("ANIM: ", key.substr(0, hash), ": no clip named \"", name, "\"");
        set = std::move(one);
    } else {
        set = loadClips(key);
    }
    clips_[key] = set;
    return set;
}

std::shared_ptr<const ClipSet> AnimationLibrary::loadClips(const std::string& path) {
    auto empty = std::make_shared<const ClipSet>();
    if (!content_) {
        log_.error("ANIM: ", path, ": no content folder to load clips from");
        return empty;
    }
    const auto bytes = content_->readText(path, log_);
    if (!bytes) return empty;
    std::optional<ClipSet> loaded;
    if (endsWith(path, ".gltf") || endsWith(path, ".glb")) {
        const auto file = content_->resolve(path);
        loaded = loadGltfClips(*bytes, path, file ? file->parent_path() : content_->root(), log_,
                               content_->root());
    } else {
        loaded = parseClipFile(*bytes, path, log_);
    }
    if (!loaded) return empty;
    return std::make_shared<const ClipSet>(std::move(*loaded));
}

std::shared_ptr<const AnimatorController> AnimationLibrary::controller(std::string_view path) {
    std::lock_guard lock(mutex_);
    const std::string key(path);
    if (auto it = controllers_.find(key); it != controllers_.end()) return it->second;
    std::shared_ptr<const AnimatorController> result;
    if (!content_) {
        log_.error("ANIM: ", key, ": no content folder to load the controller from");
    } else if (const auto text = content_->readText(key, log_)) {
        auto parsed = parseController(*text, key, log_, [this](std::string_view p) { return clips(p); });
        if (parsed) result = std::make_shared<const AnimatorController>(std::move(*parsed));
    }
    // A null result is stored too, and the find above returns it as a hit, so callers must check
    // for null every time.
    controllers_[key] = result;
    return result;
}

void AnimationLibrary::addClips(std::string path, ClipSet clips) {
    std::lock_guard lock(mutex_);
    clips_[std::move(path)] = std::make_shared<const ClipSet>(std::move(clips));
}

void AnimationLibrary::clear() {
    std::lock_guard lock(mutex_);
    clips_.clear();
    controllers_.clear();
}

}  // namespace pavouk
