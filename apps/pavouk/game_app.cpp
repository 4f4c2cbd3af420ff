#include "game_app.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include <unistd.h>

#include "ai/core/ai_trace.h"
#include "ai/enemy/ai_debug_draw.h"
#include "bot/bot.h"
#include "core/log.h"
#include "core/log_file.h"
#include "debug_draw.h"
#include "engine.h"
#include "recorded_run.h"
#include "scene/scene_manager.h"
#include "store/paths.h"
#include "store/settings.h"

namespace pavouk {

namespace {

namespace fs = std::filesystem;

/// The content folder: --content, else $PAVOUK_CONTENT, else the installed copy beside the executable
/// (share/pavouk/content seen from bin/, so a moved install still finds its own), else the source
/// tree's (a build-tree binary), else the copy in the configured install prefix.
fs::path findContent(const Options& options) {
    if (options.contentDir) return *options.contentDir;
    if (const char* env = std::getenv("PAVOUK_CONTENT"); env && *env) return env;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path installed = (exe.parent_path() / PAVOUK_CONTENT_FROM_BINDIR).lexically_normal();
        if (fs::is_regular_file(installed / "build.json", ec)) return installed;
    }
    if (fs::is_regular_file(fs::path(PAVOUK_CONTENT_DIR) / "build.json", ec)) return PAVOUK_CONTENT_DIR;
    if (fs::is_regular_file(fs::path(PAVOUK_INSTALLED_CONTENT_DIR) / "build.json", ec))
        return PAVOUK_INSTALLED_CONTENT_DIR;
    return PAVOUK_CONTENT_DIR;
}

/// Log lines go to stderr and to a file: --log FILE, else a new file per run in the state directory,
/// beside the last few runs' files.
class LogFiles {
public:
    LogFiles(Log& log, const Options& options) : log_(log) {
        log_.setMinimumLevel(options.logLevel);
        stderrSink_ = log_.addSink([](LogLevel level, std::string_view text) {
            std::cerr << formatLogLine(std::chrono::system_clock::now(), level, text) << "\n";
        });
        if (options.logFile) {
            file_.emplace(log_, fs::path(*options.logFile));
            return;
        }
        const fs::path dir = defaultStateDir();
        std::error_code ec;
        fs::create_directories(dir, ec);
        // Pruned before this run's file exists, so the newest older runs are what is kept beside it.
        pruneRunLogs(dir, kKeptRunLogs - 1);
        file_.emplace(log_, newRunLogFile(dir, std::chrono::system_clock::now()));
    }
    ~LogFiles() {
        file_.reset();
        log_.removeSink(stderrSink_);
    }
    LogFiles(const LogFiles&) = delete;
    LogFiles& operator=(const LogFiles&) = delete;

private:
    Log& log_;
    int stderrSink_ = 0;
    std::optional<LogFile> file_;
};

void printSettings(const Settings& settings) {
    for (const SettingEntry& e : settings.entries()) {
        if (e.kind == SettingKind::Int)
            std::cout << e.key << "\tint\t" << e.intValue << "\n";
        else
            std::cout << e.key << "\tfloat\t" << toText(e.floatValue) << "\n";
    }
}

/// Why the run cannot do what its command line asks, before anything starts; empty when it can.
std::string unusablePaths(const Options& options) {
    std::error_code ec;
    if (options.dataDir && fs::exists(*options.dataDir, ec) && !fs::is_directory(*options.dataDir, ec))
        return "--data-dir " + *options.dataDir + " is a file, not a folder";
    if (options.cacheDir && fs::exists(*options.cacheDir, ec) && !fs::is_directory(*options.cacheDir, ec))
        return "--cache-dir " + *options.cacheDir + " is a file, not a folder";
    if (options.screenshot) {
        const fs::path shot(*options.screenshot);
        if (fs::is_directory(shot, ec)) return "--screenshot " + shot.string() + " is a folder, not a file";
        const fs::path folder = shot.has_parent_path() ? shot.parent_path() : fs::path(".");
        if (!fs::is_directory(folder, ec))
            return "--screenshot " + shot.string() + ": the folder " + folder.string() + " does not exist";
        if (::access(folder.c_str(), W_OK) != 0 ||
            (fs::exists(shot, ec) && ::access(shot.c_str(), W_OK) != 0))
            return "--screenshot " + shot.string() + " cannot be written";
    }
    return {};
}

/// A store of its own for a replay, so that playing a recording never touches the player's progress.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "pavouk-replay-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    [[nodiscard]] const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace

int runGame(const Options& options) {
    if (const std::string why = unusablePaths(options); !why.empty()) {
        std::cerr << "pavouk: " << why << "\n";
        return 1;
    }
    // A recording that cannot be played is refused before anything starts.
    std::optional<InputRecording> recording;
    std::optional<ScratchDir> scratch;
    if (options.replay) {
        std::string why;
        recording =
            readRecording(*options.replay, contentFingerprint(findContent(options)), PAVOUK_VERSION, why);
        if (!recording) {
            std::cerr << "pavouk: " << why << "\n";
            return 1;
        }
        scratch.emplace();
        if (scratch->path().empty()) {
            std::cerr << "pavouk: cannot make a scratch folder for the replay's stored values\n";
            return 1;
        }
    }
    Log log;
    LogFiles logFiles(log, options);

    EngineConfig config;
    config.headless = options.headless;
    config.fullscreen = options.fullscreen;
    config.width = options.width;
    config.height = options.height;
    config.debugDraw = options.debugDraw;
    config.seed = options.seed;
    config.dataDir = options.dataDir ? fs::path(*options.dataDir) : defaultDataDir();
    config.cacheDir = options.cacheDir ? fs::path(*options.cacheDir) : defaultCacheDir();
    config.contentDir = findContent(options);
    log.info("APP: content from ", config.contentDir.string());
    if (options.inputScript) config.inputScript = fs::path(*options.inputScript);
    std::optional<std::string> startScene = options.scene;
    if (recording) {
        config.dataDir = scratch->path();
        config.seed = recording->seed;
        config.width = recording->width;
        config.height = recording->height;
        startScene = recording->scene;
    }

    if (!options.settings.empty() || options.printSettings) {
        // Stored values are written (and printed) before anything of the game starts.
        std::unique_ptr<Settings> settings = Settings::open(settingsFile(config.dataDir), log);
        for (const SettingAssignment& s : options.settings) {
            if (s.isFloat)
                settings->setFloat(s.key, s.floatValue);
            else
                settings->setInt(s.key, s.intValue);
        }
        if (options.printSettings) {
            printSettings(*settings);
            return 0;
        }
    }

    const std::size_t errorsBeforeStart = log.errorCount();
    std::unique_ptr<Engine> engine = Engine::create(log, config);
    if (engine && options.aiTrace) {
        // Enemies read the filter when they wake, so it is in place before the first scene loads.
        engine->world().addService(std::make_unique<AiTrace>(AiTrace{*options.aiTrace}));
        log.info("AI: tracing the enemies whose name contains \"", *options.aiTrace, "\"");
    }
    if (engine)
        if (auto* debugDraw = engine->world().service<DebugDraw>()) debugDraw->addView(drawAiDebugShapes);
    std::unique_ptr<RunRecorder> recorder;
    std::unique_ptr<RunReplayer> replayer;
    if (engine) {
        // A recorded run and its replay load scenes the same way whatever the threads do.
        if (options.record || recording) engine->scenes().setDeterministicLoads(true);
        if (recording) {
            replayer = std::make_unique<RunReplayer>(*engine, *recording);
        } else {
            if (options.bot) attachBot(engine->world(), options.botLevels);
            if (options.record) {
                RecordingStart start;
                start.gameVersion = PAVOUK_VERSION;
                start.contentFingerprint = contentFingerprint(config.contentDir);
                start.seed = config.seed;
                start.scene = options.scene;
                start.width = config.width;
                start.height = config.height;
                start.hashEvery = static_cast<int>(options.hashEvery.value_or(60));
                recorder = std::make_unique<RunRecorder>(*engine, start);
            }
        }
    }
    if (!engine || !engine->start(startScene)) {
        // What failed has said so in one line; this one only stands in when nothing did.
        if (log.errorCount() == errorsBeforeStart) log.error("APP: cannot start");
        return 1;
    }

    // A given frame time holds with a window too: pictures taken at a frame number then show the same
    // moment of the game however busy the machine is.
    const bool realTime = !options.headless && !options.fixedDtGiven;
    const auto started = std::chrono::steady_clock::now();
    auto last = started;
    long long frames = 0;
    std::optional<long long> lastFrame = options.frames;
    if (replayer) lastFrame = std::min(lastFrame.value_or(replayer->frames()), replayer->frames());
    for (long long frame = 0; (!lastFrame || frame < *lastFrame) && !engine->quitRequested();
         ++frame, ++frames) {
        if (options.screenshot && options.frames && frame == *options.frames - 1)
            engine->screenshot(*options.screenshot);
        float dt = options.fixedDt;
        if (realTime) {
            const auto now = std::chrono::steady_clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        if (replayer) dt = replayer->seconds();
        engine->frame(dt);
        if (recorder) recorder->afterFrame();
        if (replayer) replayer->afterFrame();
        if (options.hashEvery && (frame + 1) % *options.hashEvery == 0)
            std::cout << "frame " << frame + 1 << " hash " << hashText(engineStateHash(*engine)) << std::endl;
    }
    if (recorder && !recorder->save(*options.record)) log.error("APP: the run was not recorded");
    recorder.reset();
    const bool diverged = replayer && replayer->diverged();
    replayer.reset();
    // The game's clock against the real one at the end of the last frame: a windowed run whose clock
    // falls behind shows here. At most two frames are still in flight then (the renderer's fences
    // bound them); tearing the world down is not play and is not counted (under the sanitizers it
    // alone took a tenth of a ten-second run).
    const float gameSeconds = engine->world().time().unscaledTime;
    const float wallSeconds =
        std::chrono::duration<float>(std::chrono::steady_clock::now() - started).count();
    engine.reset();
    log.info("APP: ", frames, " frames in ", gameSeconds, " s of game time and ", wallSeconds,
             " s of wall time");

    if (diverged) return 1;
    if (options.failOnError && log.errorCount() > 0) {
        std::cerr << "pavouk: " << log.errorCount() << " error(s) were logged\n";
        return 1;
    }
    return 0;
}

}  // namespace pavouk
