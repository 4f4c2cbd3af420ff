/*
 * Feeds JSON text straight to parseMaterial and checks the material or the refusal that comes
 * back, then asks MaterialLibrary for a path that cannot be loaded. Each test attaches a
 * LogCapture to its own Log before parsing, because a refusal shows twice: as an empty result and
 * as one Error line. An unknown field is milder: it is logged, but the material is still returned.
 */
#include <gtest/gtest.h>

#include "core/content.h"
#include "core/log.h"
#include "render/material.h"

namespace pavouk::testing {
namespace {

TEST(Material, ReadsEveryField) {
    Log log;
    LogCapture capture(log);
    const auto m = parseMaterial(R"({ "color": [0.5, 0.25, 1, 0.5], "emissive": [2, 1, 0], "unlit": true,
        "blend": "additive", "doubleSided": true, "detail": 0.3, "tiling": [4, 2], "texture": "textures/x.png" })",
                                 "materials/m.json", log);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->color, Vec4(0.5f, 0.25f, 1, 0.5f));
    EXPECT_EQ(m->emissive, Vec3(2, 1, 0));
    EXPECT_TRUE(m->unlit);
    EXPECT_EQ(m->blend, BlendMode::Additive);
    EXPECT_TRUE(m->doubleSided);
    EXPECT_FLOAT_EQ(m->detail, 0.3f);
    EXPECT_EQ(m->tiling, Vec2(4, 2));
    EXPECT_EQ(m->texture, "textures/x.png");
    EXPECT_EQ(capture.lines().size(), 0u);
}

// One refused input; the message is what follows the file name in the log, so it starts with the
// field unless the whole document is wrong.
struct BadMaterial {
    const char* json;
    const char* message;
};

class BadMaterials : public ::testing::TestWithParam<BadMaterial> {};

TEST_P(BadMaterials, AreRefusedNamingFileAndField) {
    Log log;
    LogCapture capture(log);
    EXPECT_FALSE(parseMaterial(GetParam().json, "materials/bad.json", log));
    EXPECT_EQ(
        capture.count(LogLevel::Error, std::string("RENDER: materials/bad.json: ") + GetParam().message), 1u)
        << (capture.lines().empty() ? "nothing logged" : capture.lines().back().text);
}

// Length and range are separate checks: [1, 1] is too short, while [1, 2, 1] has a valid length
// but a 2 above the limit. Emissive has no such limit at 1, as the 2 accepted in ReadsEveryField
// shows.
INSTANTIATE_TEST_SUITE_P(
    Render, BadMaterials,
    ::testing::Values(BadMaterial{"[1]", "not a JSON object"},
                      BadMaterial{R"({ "color": [1, 1] })", "color: expected an array of 3 to 4"},
                      BadMaterial{R"({ "color": [1, 2, 1] })", "color: expected numbers from 0 to 1"},
                      BadMaterial{R"({ "blend": "multiply" })", "blend: expected \"opaque\""},
                      BadMaterial{R"({ "unlit": 1 })", "unlit: expected true or false"},
                      BadMaterial{R"({ "detail": 3 })", "detail: expected a number from 0 to 1"},
                      BadMaterial{R"({ "texture": 5 })", "texture: expected a content path"}));

TEST(Material, LibraryFallsBackToMagentaOnceAndWarnsOfUnknownFields) {
    Log log;
    LogCapture capture(log);
    Content content(PAVOUK_CONTENT_DIR);
    MaterialLibrary library(&content, log);
    EXPECT_EQ(&library.get(""), &library.plain());
    const Material& missing = library.get("materials/none_such.json");
    EXPECT_TRUE(missing.fallback);
    EXPECT_EQ(missing.color, Vec4(1, 0, 1, 1));
    // Asking again must return the same object; the error is counted after this second call, so a
    // repeated load attempt that logged again would show as 2.
    EXPECT_EQ(&library.get("materials/none_such.json"), &missing);
    EXPECT_EQ(capture.count(LogLevel::Error, "material \"materials/none_such.json\" failed to load"), 1u);

    EXPECT_TRUE(parseMaterial(R"({ "colour": [1, 0, 0] })", "materials/typo.json", log));
    EXPECT_TRUE(capture.contains("RENDER: materials/typo.json: colour: unknown field"));
}

}  // namespace
}  // namespace pavouk::testing
