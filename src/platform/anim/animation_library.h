#pragma once
// The animation content service: loads clip files (JSON clip files, glTF) and animator controllers by
// content path, once each, and shares them between every player. A file that cannot be loaded is
// logged once and answered with nothing (an empty clip set, a null controller), never a crash.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "anim/clip.h"

namespace pavouk {

class Content;
class Log;
class World;
struct AnimatorController;

class AnimationLibrary {
public:
    /// Without `content` every load fails (tests that add clips by hand).
    AnimationLibrary(const Content* content, Log& log);
    ~AnimationLibrary();

    /// The library of a world: its service, added on first use over the world's Content service.
    static AnimationLibrary& of(World& world);

    /// The clips of a clip file: ".json" clip files, ".gltf" / ".glb" animations. Never null; empty when
    /// the file cannot be loaded. "path#name" picks the one clip `name` of the file.
    std::shared_ptr<const ClipSet> clips(std::string_view path);
    /// An animator controller ("*.controller.json"), or null when it cannot be loaded.
    std::shared_ptr<const AnimatorController> controller(std::string_view path);

    /// Registers clips under a path (replacing an earlier load); later clips(path) return them.
    void addClips(std::string path, ClipSet clips);
    /// Forgets every cached file (what players hold stays alive with them).
    void clear();

private:
    std::shared_ptr<const ClipSet> loadClips(const std::string& path);

    const Content* content_;
    Log& log_;
    std::recursive_mutex mutex_;  // recursive: a controller loads its clip files through clips()
    std::unordered_map<std::string, std::shared_ptr<const ClipSet>> clips_;
    std::unordered_map<std::string, std::shared_ptr<const AnimatorController>> controllers_;
};

}  // namespace pavouk
