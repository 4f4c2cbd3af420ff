// The recording reader: the input is a `--replay` file, checked as the game checks one and, when it
// passes, played back into the engine with its state hashes compared. An input that fails only its
// fingerprints (another game or content, a checksum that no longer matches) is also tried stamped as
// this game's own, so that the fuzzer gets past them to the rest of the file.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "audio/audio_service.h"
#include "core/json_file.h"
#include "fuzz_target.h"
#include "input/input_recording.h"
#include "recorded_run.h"
#include "scene/scene_manager.h"
#include "stage.h"

using namespace pavouk;

namespace {

constexpr std::string_view kGameVersion = "fuzz";
constexpr long long kMostFrames = 20;  // a run is a second at most

// The checksum the game writes: FNV-1a over the document's compact text without the checksum member
// (docs/recording.md), from the game's own starting value (input_recording.cpp).
std::string checksumOf(nlohmann::json doc) {
    doc.erase("checksum");
    std::uint64_t h = 1469598103934665603ull;
    for (const char c : doc.dump()) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return hashText(h);
}

std::optional<std::string> stamped(std::string_view text, const std::string& fingerprint) {
    // Read as the game's reader reads it (so that the checksum is over the same text), once the
    // content reader has seen that it is JSON within the usual limits.
    JsonError error;
    if (!parseJson(text, error)) return std::nullopt;
    std::optional<nlohmann::json> doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (!doc || !doc->is_object()) return std::nullopt;
    (*doc)["game"] = kGameVersion;
    (*doc)["content"] = fingerprint;
    (*doc)["checksum"] = checksumOf(*doc);
    return doc->dump();
}

// Each input's fresh engine would render the loading screen's and the menu's sound recipes again,
// most of a second under the sanitizers: they are rendered once per process (the content is the
// game's own here), before the first input, and handed to every engine.
std::map<std::string, std::shared_ptr<const AudioClip>>& rendered() {
    static std::map<std::string, std::shared_ptr<const AudioClip>> clips;
    return clips;
}

void keepClips(AudioService* audio) {
    if (!audio) return;
    audio->library().forEach([](const std::string& path, const std::shared_ptr<const AudioClip>& clip) {
        rendered().emplace(path, clip);
    });
}

const std::string& fingerprint() {
    static const std::string value = contentFingerprint(fuzz::Stage::fresh().content());
    return value;
}

void warmUp() {
    (void)fingerprint();
    fuzz::InputLog log;
    std::unique_ptr<Engine> engine = Engine::create(log.log(), fuzz::Stage::fresh().config());
    if (!engine) return;
    engine->scenes().setDeterministicLoads(true);
    if (engine->start(std::nullopt))
        for (long long i = 0; i < kMostFrames && !engine->quitRequested(); ++i) engine->frame(1.0f / 60.0f);
    keepClips(engine->world().service<AudioService>());
}

[[maybe_unused]] const bool warmedUp = fuzz::registerWarmUp(&warmUp);

}  // namespace

PAVOUK_FUZZ_TARGET(recording) {
    fuzz::Stage& stage = fuzz::Stage::fresh();
    const std::string& fingerprint = ::fingerprint();
    const std::filesystem::path file = stage.data() / "run.json";
    stage.writeData(file.filename().string(), input);
    std::string why;
    std::optional<InputRecording> recording =
        readRecording(file, fingerprint, std::string(kGameVersion), why);
    if (!recording) {
        fuzz::InputLog refusal;
        refusal.log().info("REPLAY: ", why);
        const std::optional<std::string> own = stamped(input, fingerprint);
        if (!own) return 0;
        stage.writeData(file.filename().string(), *own);
        recording = readRecording(file, fingerprint, std::string(kGameVersion), why);
        if (!recording) {
            refusal.log().info("REPLAY: stamped as this game's own: ", why);
            return 0;
        }
    }
    // Starting the whole menu or a level takes a second or more under the sanitizers, whatever the
    // recording holds: a named start scene is played on the stage's own scene instead (the reader and
    // the playback are fuzzed here; the scenes have harnesses of their own).
    if (recording->scene) {
        stage.writeContent(fuzz::kStageSceneFile, fuzz::stageScene(""));
        recording->scene = std::string(fuzz::kStageScene);
    }
    fuzz::InputLog log;
    EngineConfig config = stage.config();
    config.seed = recording->seed;
    config.width = recording->width;
    config.height = recording->height;
    std::unique_ptr<Engine> engine = Engine::create(log.log(), config);
    if (!engine) return 0;
    auto* audio = engine->world().service<AudioService>();
    if (audio)
        for (const auto& [path, clip] : rendered()) audio->library().share(path, clip);
    engine->scenes().setDeterministicLoads(true);
    RunReplayer replayer(*engine, *recording);
    if (!engine->start(recording->scene)) return 0;
    const long long frames = std::min(replayer.frames(), kMostFrames);
    for (long long i = 0; i < frames && !engine->quitRequested(); ++i) {
        engine->frame(replayer.seconds());
        replayer.afterFrame();
    }
    keepClips(audio);
    return 0;
}
