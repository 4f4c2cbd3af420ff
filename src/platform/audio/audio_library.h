#pragma once
// The clips of a world, by content path, each loaded once: sound recipes ("*.json"), WAV and Ogg Vorbis
// files. A path that cannot be loaded is logged once and then reads as no clip. A clip stays while
// scenes keep asking for it: one that neither the last scene nor the current one asked for is let go
// when a scene comes in (a level's ambience is tens of megabytes, and a long run goes through every
// level's).

#include <cstdint>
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
    /// Adds or replaces the clip under `path` (sounds made at run time, tests); kept until clear().
    void insert(std::string path, AudioClip clip);
    /// Every clip held, by path (failures left out).
    void forEach(
        const std::function<void(const std::string&, const std::shared_ptr<const AudioClip>&)>& f) const {
        for (const auto& [path, entry] : clips_)
            if (entry.clip) f(path, entry.clip);
    }
    /// Holds a clip made elsewhere under `path`, kept like an inserted one (another world's clips of
    /// the same content, which take time to render).
    void share(std::string path, std::shared_ptr<const AudioClip> clip) {
        if (clip) clips_.insert_or_assign(std::move(path), Entry{std::move(clip), scene_, true});
    }
    /// A new scene has come in: forgets the clips loaded from content that were last asked for before
    /// the previous scene (a sound still playing one keeps it alive; asked for again, it is read again).
    void sceneChanged();
    /// Forgets every clip and failure; sources that still play a clip keep it alive.
    void clear() { clips_.clear(); }
    /// Paths held: the clips kept and the failures.
    [[nodiscard]] std::size_t size() const { return clips_.size(); }

private:
    struct Entry {
        std::shared_ptr<const AudioClip> clip;  ///< nullptr: failed once (kept, so it is logged once)
        std::uint64_t scene = 0;                ///< the scene it was last asked for in
        bool inserted = false;                  ///< made at run time: cannot be read again
    };
    std::shared_ptr<const AudioClip> read(std::string_view path);

    World& world_;
    std::map<std::string, Entry, std::less<>> clips_;
    std::uint64_t scene_ = 0;  // scenes come in so far
};

}  // namespace pavouk
