/*
 * Gives each fuzz input a known starting point: a temporary directory tree with a working copy of
 * the game's content, a second copy to restore from, and a data directory. A harness takes the one
 * Stage from fresh(), writes its input into it, builds an engine over it with start() or
 * startStage() and steps that with runFrames(). The next fresh() undoes the writes, so the engine
 * must be finished with by then. prepare() gets slow first-time work done by running one scene and
 * then the registered warm-ups.
 */
#include "stage.h"

#include "fuzz_target.h"

#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

namespace pavouk::fuzz {

namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("fuzz stage: cannot write " + file.string());
}

// A file that cannot be opened reads as an empty string, which the JSON parse in
// addStageToBuildList then rejects by throwing.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The game's build list with the stage scene added at its end.
void addStageToBuildList(const fs::path& content) {
    nlohmann::json build = nlohmann::json::parse(readFile(content / "build.json"));
    build["scenes"].push_back({{"name", kStageScene}, {"file", kStageSceneFile}});
    writeFile(content / "build.json", build.dump(2));
    writeFile(content / kStageSceneFile, R"({"scene": "Fuzz stage", "objects": []})");
}

}  // namespace

Stage::Stage() : pristine_(PAVOUK_CONTENT_DIR) {
    // mkdtemp replaces the X's in place, so the string holds the real directory name only after
    // the call.
    std::string pattern = (fs::temp_directory_path() / "pavouk-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("fuzz stage: mkdtemp failed");
    root_ = pattern;
    content_ = root_ / "content";
    data_ = root_ / "data";
    fs::copy(pristine_, content_, fs::copy_options::recursive);
    addStageToBuildList(content_);
    // From here on files are restored from a copy taken after the build list was edited; the
    // source directory's build.json has no stage scene added.
    pristine_ = root_ / "pristine";
    fs::copy(content_, pristine_, fs::copy_options::recursive);
    fs::create_directories(data_);
    // Nothing a harness does may start an outside program (a link button opens the browser): the
    // stage's own opener, first on the path, does nothing.
    fs::create_directories(root_ / "bin");
    fs::create_symlink("/bin/true", root_ / "bin" / "xdg-open");
    const char* path = getenv("PATH");
    setenv("PATH", ((root_ / "bin").string() + (path ? ":" + std::string(path) : "")).c_str(), 1);
}

Stage::~Stage() {
    std::error_code ec;
    fs::remove_all(root_, ec);
}

// The reset runs on the first call too, and a second call within one input wipes what that input
// has written.
Stage& Stage::fresh() {
    static Stage stage;
    stage.reset();
    return stage;
}

void Stage::reset() {
    for (const std::string& path : written_) {
        std::error_code ec;
        // copy_file without an overwrite option fails on an existing target, so the written file
        // goes first. A path with no pristine counterpart just stays deleted.
        fs::remove(content_ / path, ec);
        if (fs::exists(pristine_ / path, ec)) fs::copy_file(pristine_ / path, content_ / path, ec);
    }
    written_.clear();
    std::error_code ec;
    fs::remove_all(data_, ec);
    fs::create_directories(data_);
}

void Stage::writeContent(std::string_view path, std::string_view bytes) {
    // Noted before writing, so that a write which fails halfway is still undone by reset().
    written_.emplace_back(path);
    writeFile(content_ / path, bytes);
}

// Needs no entry in written_, because reset() empties the whole data directory.
void Stage::writeData(std::string_view name, std::string_view bytes) {
    writeFile(data_ / name, bytes);
}

EngineConfig Stage::config() const {
    EngineConfig config;
    config.headless = true;
    config.seed = 1;
    config.contentDir = content_;
    config.dataDir = data_;
    return config;
}

std::unique_ptr<Engine> Stage::engine(Log& log, std::optional<fs::path> inputScript) {
    EngineConfig c = config();
    c.inputScript = std::move(inputScript);
    return Engine::create(log, c);
}

InputLog::InputLog() {
    // Without the variable sink_ stays 0, which the destructor takes as nothing to remove.
    if (getenv("PAVOUK_FUZZ_LOG"))
        sink_ = log_.addSink([](LogLevel level, std::string_view text) {
            std::fprintf(stderr, "[%s] %.*s\n", std::string(logLevelName(level)).c_str(),
                         static_cast<int>(text.size()), text.data());
        });
}

InputLog::~InputLog() {
    if (sink_) log_.removeSink(sink_);
}

std::unique_ptr<Engine> start(Stage& stage, Log& log, std::string_view scene,
                              const std::function<void(Engine&)>& setUp) {
    std::unique_ptr<Engine> engine = stage.engine(log);
    if (!engine) return nullptr;
    if (setUp) setUp(*engine);
    if (!engine->start(std::string(scene))) return nullptr;
    return engine;
}

std::unique_ptr<Engine> startStage(Stage& stage, Log& log, std::string_view sceneJson,
                                   const std::function<void(Engine&)>& setUp) {
    stage.writeContent(kStageSceneFile, sceneJson);
    return start(stage, log, kStageScene, setUp);
}

void runFrames(Engine& engine, int frames) {
    // Quitting is tested before each frame, so an engine already asked to quit runs none. The step
    // is fixed: the default 4 frames are 4/60 s, about 0.067 s of game time, on a slow machine
    // too.
    for (int i = 0; i < frames && !engine.quitRequested(); ++i) engine.frame(1.0f / 60.0f);
}

namespace {
// Built on first use, because registerWarmUp is called from static initialisers in other source
// files, whose order against this one is not fixed.
std::vector<void (*)()>& warmUps() {
    static std::vector<void (*)()> all;
    return all;
}
}  // namespace

bool registerWarmUp(void (*warmUp)()) {
    warmUps().push_back(warmUp);
    return true;
}

void prepare() {
    // A first level costs twice what every later one does (memory the process has yet to map).
    {
        InputLog log;
        // The engine is gone before its log, and before the warm-ups below, which may call
        // Stage::fresh() and so delete files under it.
        if (auto engine = start(Stage::fresh(), log.log(), "Hra")) runFrames(*engine);
    }
    for (void (*warmUp)() : warmUps()) warmUp();
}

std::string stageScene(std::string_view objects) {
    std::string scene = R"({"scene": "Fuzz stage", "objects": [
        {"name": "Main Camera", "position": [0, 2, -8],
         "components": [{"type": "Camera"}, {"type": "AudioListener"}]})";
    // Empty `objects` must add no comma, which would make the array invalid JSON.
    if (!objects.empty()) scene += ",\n" + std::string(objects);
    return scene + "]}";
}

// The outer quotes are part of the result: a"b becomes "a\"b". dump() throws on text that is not
// valid UTF-8.
std::string quoted(std::string_view text) {
    return nlohmann::json(std::string(text)).dump();
}

}  // namespace pavouk::fuzz
