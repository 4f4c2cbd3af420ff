#pragma once
// The clips of a world, by content path, each loaded once: sound recipes ("*.json"), WAV and Ogg Vorbis
// files. A path that cannot be loaded is logged once and then reads as no clip.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "audio/audio_clip.h"

namespace pavouk {

class World;

class AudioLibrary {
public:
    /// Files are found through the world's Content service when they are first asked for.
    explicit AudioLibrary(World& world) : world_(world) {}

    /// The clip at a content path; nullptr when it is missing or malformed.
    [[nodiscard]] std::shared_ptr<const AudioClip> load(std::string_view path);
    /// Loads `path` now, so that the first play does not have to (a recipe takes milliseconds to render).
    void preload(std::string_view path) { (void)load(path); }
    /// Adds or replaces the clip under `path` (sounds made at run time, tests).
    void insert(std::string path, AudioClip clip);
    /// Forgets every clip and failure; sources that still play a clip keep it alive.
    void clear() { clips_.clear(); }
    /// Paths asked for so far, loaded or failed.
    [[nodiscard]] std::size_t size() const { return clips_.size(); }

private:
    std::shared_ptr<const AudioClip> read(std::string_view path);

    World& world_;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;  // nullptr: failed once
};

}  // namespace pavouk
