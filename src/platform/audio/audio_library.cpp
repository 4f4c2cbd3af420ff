/*
 * Turns a content path into a shared clip and remembers the result, a failure included. load()
 * answers from the map or calls read(), which picks the decoder by file extension. Every request
 * stamps the entry with the current scene count, and sceneChanged() compares those stamps to
 * decide what to forget.
 */
#include "audio/audio_library.h"

#include "audio/ogg_file.h"
#include "audio/sound_recipe.h"
#include "audio/sound_synth.h"
#include "audio/wav_file.h"
#include "core/content.h"
#include "core/world.h"

namespace pavouk {
namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // Changes ASCII letters only, whatever the locale.
    for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return out;
}

bool endsWith(std::string_view s, std::string_view suffix) {
    // The size test guards the subtraction, which would wrap round for a string shorter than the
    // suffix.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

std::shared_ptr<const AudioClip> AudioLibrary::load(std::string_view path) {
    if (path.empty()) return nullptr;
    // A remembered failure is found here as well and returns nullptr without another read or log
    // line.
    if (const auto it = clips_.find(path); it != clips_.end()) {
        it->second.scene = scene_;
        return it->second.clip;
    }
    auto clip = read(path);
    clips_.emplace(std::string(path), Entry{clip, scene_, false});
    return clip;
}

void AudioLibrary::insert(std::string path, AudioClip clip) {
    // Has to come before the path is moved into the map below.
    if (clip.name.empty()) clip.name = path;
    clips_.insert_or_assign(std::move(path),
                            Entry{std::make_shared<const AudioClip>(std::move(clip)), scene_, true});
}

void AudioLibrary::sceneChanged() {
    ++scene_;
    // What the incoming scene preloads was asked for before this count moved: the previous count's
    // clips stay. A sound still playing holds its own clip; the output gives the clip's buffers back
    // once nothing holds it.
    std::erase_if(clips_, [&](const auto& entry) {
        const Entry& e = entry.second;
        // When the count goes from 4 to 5, a clip stamped 3 goes (3 + 1 < 5) and one stamped 4
        // stays. Failures have no clip and stay too, so they are not logged again at every scene.
        return e.clip && !e.inserted && e.scene + 1 < scene_;
    });
}

std::shared_ptr<const AudioClip> AudioLibrary::read(std::string_view path) {
    Log& log = world_.log();
    const Content* content = world_.service<Content>();
    if (!content) {
        log.error("AUDIO: cannot load \"", path,
                  "\": the world has no Content service; the sound stays silent");
        return nullptr;
    }
    // The lowered copy serves only the extension test; the file is looked up under the path as
    // given.
    const std::string ext = lower(path);
    const bool recipe = endsWith(ext, ".json"), wav = endsWith(ext, ".wav"), ogg = endsWith(ext, ".ogg");
    if (!recipe && !wav && !ogg) {
        log.error("AUDIO: \"", path,
                  "\" is not a sound (expected .json, .wav or .ogg); the sound stays silent");
        return nullptr;
    }
    if (!content->resolve(path)) {
        log.error("AUDIO: sound \"", path, "\" is not a file under ", content->root().string(),
                  "; the sound stays silent");
        return nullptr;
    }
    const auto bytes = content->readText(path, log);
    if (!bytes) return nullptr;  // the content service said why

    // Stays empty when parsing or decoding fails, which load() then stores as a failure.
    std::optional<AudioClip> clip;
    if (recipe) {
        if (auto r = parseSoundRecipe(*bytes, path, log)) clip = renderSoundRecipe(*r, std::string(path));
    } else if (wav) {
        clip = decodeWav(*bytes, path, log);
    } else {
        clip = decodeOgg(*bytes, path, log);
    }
    if (!clip) return nullptr;
    return std::make_shared<const AudioClip>(std::move(*clip));
}

}  // namespace pavouk
