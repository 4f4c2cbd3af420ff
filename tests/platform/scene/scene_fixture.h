/*
 * Gives each scene test its own temporary content folder, log and world, so nothing carries over
 * from one test to the next. SetUp points the content at that folder and registers the component
 * types, which must happen before a parse because unknown types are refused. Tests then write
 * files, parse through parser() and read refusals from the captured log. A derived fixture that
 * overrides SetUp has to call this one first.
 */
#pragma once
// A throw-away content folder and a world with a few small component types, for scene tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/content.h"
#include "core/world.h"
#include "scene/scene_parser.h"
#include "scratch_dir.h"

namespace pavouk::testing {

enum class Mood { Calm, Angry };

}  // namespace pavouk::testing

template <>
struct pavouk::EnumTraits<pavouk::testing::Mood> {
    // These are the spellings a file may use, and a refusal lists them in this order. The
    // specialization has to come before the code that reads or describes a Mood.
    static constexpr std::array values{std::pair{std::string_view("Calm"), testing::Mood::Calm},
                                       std::pair{std::string_view("Angry"), testing::Mood::Angry}};
};

namespace pavouk::testing {

class Spider : public Component {
public:
    static constexpr std::string_view kTypeName = "Spider";
    static void describe(TypeBuilder<Spider>& t) {
        t.field("speed", &Spider::speed)
            .field("legs", &Spider::legs)
            .field("name", &Spider::name)
            .field("home", &Spider::home)
            .field("target", &Spider::target)
            .field("route", &Spider::route)
            .field("mood", &Spider::mood)
            .field("sees", &Spider::sees)
            .field("look", &Spider::look)
            .field("effect", &Spider::effect)
            .field("angry", &Spider::angry);
    }
    float speed = 1;
    int legs = 8;
    std::string name;
    Vec3 home{0};
    ObjectRef target;
    std::vector<ObjectRef> route;
    Mood mood = Mood::Calm;
    LayerMask sees;
    AssetRef look;
    TemplateRef effect;
    bool angry = false;
    // Left out of describe(), so a file cannot set it; only awake() turns it on.
    bool awoke = false;
    void awake() override { awoke = true; }
};

class Web : public Component {
public:
    static constexpr std::string_view kTypeName = "Web";
    static void describe(TypeBuilder<Web>& t) { t.field("owner", &Web::owner); }
    Ref<Spider> owner;
};

struct SceneFixture : ::testing::Test {
    // The order of these members matters: root is taken from scratch, and the capture and the
    // world are both built on log, which must therefore exist before them and outlive them.
    TempDir scratch{"pavouk-scene"};
    std::filesystem::path root = scratch.path();
    Log log;
    LogCapture captured{log};
    World world{log};
    Content content{""};

    void SetUp() override {
        content = Content(root);
        world.types().add<Spider>();
        world.types().add<Web>();
        // Gives the name "Enemy" to layer 8; the tests expect that number in layer() and as bit 8
        // of a mask.
        world.layers().setName(8, "Enemy");
    }

    void write(const std::string& path, const std::string& text) {
        const auto file = root / path;
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // parser opens the file. An existing file is overwritten, which lets a test reuse one
        // name.
        std::ofstream(file) << text;
    }
    SceneParser parser() { return SceneParser(world.types(), world.layers(), content, log); }
};

}  // namespace pavouk::testing
