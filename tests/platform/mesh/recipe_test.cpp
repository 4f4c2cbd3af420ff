/*
 * Feeds recipe texts to buildMeshRecipe and checks either the merged mesh or the message it logs.
 * Good recipes are judged by bounds, closedness and colours, and misspelt fields by their
 * warnings. Bad ones run through a table in which each row names the field and the reason
 * expected. The last test passes in an includer of its own to follow how depth travels through
 * nested recipes.
 */
#include <gtest/gtest.h>

#include "core/log.h"
#include "mesh/mesh_ops.h"
#include "mesh/recipe.h"
#include "mesh_checks.h"

namespace pavouk::testing {
namespace {

struct RecipeTest : ::testing::Test {
    Log log;
    LogCapture capture{log};
};

TEST_F(RecipeTest, PartsArePlacedColouredAndMerged) {
    // The box is 1 high and raised by 0.5, so it stands on y = 0 and ends at 1. The cylinder's
    // lowest point is 2 - 0.25 = 1.75, so the parts do not touch.
    const auto mesh = buildMeshRecipe(R"({ "parts": [
        { "shape": "box", "size": [2, 1, 2], "position": [0, 0.5, 0], "color": [1, 0, 0] },
        { "shape": "cylinder", "radius": 0.25, "height": 2, "position": [0, 2, 0], "rotation": [0, 0, 90],
          "color": [0, 0, 1, 0.5], "flat": true } ] })",
                                      "meshes/t.json", log);
    ASSERT_TRUE(mesh);
    // A clean log also shows that every field used above, flat included, is known to the reader.
    EXPECT_EQ(capture.count(LogLevel::Warning) + capture.count(LogLevel::Error), 0u);
    const Bounds b = computeBounds(*mesh);
    // The cylinder, laid along x by the 90° roll, reaches one unit to each side at height 2.
    EXPECT_NEAR(b.min.x, -1, 1e-5f);
    EXPECT_NEAR(b.max.x, 1, 1e-5f);
    EXPECT_NEAR(b.min.y, 0, 1e-5f);
    // The cylinder's axis lies at height 2 and its radius adds 0.25.
    EXPECT_NEAR(b.max.y, 2.25f, 1e-5f);
    // The check welds corners by position across the whole mesh. It works on the merged result
    // because the two solids share no corner.
    EXPECT_EQ(closedSurfaceFault(*mesh), "");
    ASSERT_EQ(mesh->colors.size(), mesh->positions.size());
    // Parts are merged in the order they are listed, so the first vertex belongs to the box and
    // the last to the cylinder. A colour of three numbers gets alpha 1.
    EXPECT_EQ(mesh->colors.front(), Vec4(1, 0, 0, 1));
    EXPECT_EQ(mesh->colors.back(), Vec4(0, 0, 1, 0.5f));
}

TEST_F(RecipeTest, UnknownFieldsWarnButBuild) {
    // One misspelling inside a part and one at the top level: both are reported with their place
    // in the JSON, and neither stops the build.
    const auto mesh = buildMeshRecipe(R"({ "parts": [ { "shape": "sphere", "raduis": 2 } ], "colour": 1 })",
                                      "meshes/typo.json", log);
    ASSERT_TRUE(mesh);
    EXPECT_TRUE(capture.contains("meshes/typo.json: /parts/0/raduis: unknown field"));
    EXPECT_TRUE(capture.contains("meshes/typo.json: /colour: unknown field"));
}

struct BadRecipe {
    const char* name;
    const char* json;
    const char*
        message;  // expected after "MESH: meshes/bad.json: " (a place in the text: right after the name)
};

class BadRecipes : public RecipeTest, public ::testing::WithParamInterface<BadRecipe> {};

TEST_P(BadRecipes, FailWithFileFieldAndReason) {
    const BadRecipe& c = GetParam();
    // No includer is passed, which is what makes the include_without_loader row fail.
    EXPECT_FALSE(buildMeshRecipe(c.json, "meshes/bad.json", log));
    // A message starting with a colon is a line and column and follows the file name directly, as
    // in "meshes/bad.json:1:3: not valid JSON". Other messages start with a field and follow a
    // colon and a space, as in "meshes/bad.json: /parts: is missing".
    const std::string prefix = c.message[0] == ':' ? "MESH: meshes/bad.json" : "MESH: meshes/bad.json: ";
    // Exactly one matching error is expected. If the count is off, the last logged line is shown,
    // after a check for an empty log, since back() needs at least one element.
    EXPECT_EQ(capture.count(LogLevel::Error, prefix + c.message), 1u)
        << (capture.lines().empty() ? std::string("nothing logged") : capture.lines().back().text);
}

// Each row breaks a single rule, so the expected message can have one cause only. short_capsule,
// for example, has height 1 where radius 1 needs at least 2. text_radius puts its fault in the
// second part to show that the reported index follows the part.
INSTANTIATE_TEST_SUITE_P(
    Mesh, BadRecipes,
    ::testing::Values(
        BadRecipe{"not_json", "{ parts: ", ":1:3: not valid JSON"},
        BadRecipe{"not_object", "[1, 2]", "/: expected an object"},
        BadRecipe{"no_parts", R"({ "flat": true })", "/parts: is missing"},
        BadRecipe{"empty_parts", R"({ "parts": [] })", "/parts: expected a non-empty array"},
        BadRecipe{"part_not_object", R"({ "parts": [ 3 ] })", "/parts/0: expected an object"},
        BadRecipe{"no_shape", R"({ "parts": [ { "size": [1, 1, 1] } ] })", "/parts/0/shape: is missing"},
        BadRecipe{"unknown_shape", R"({ "parts": [ { "shape": "blob" } ] })",
                  "/parts/0/shape: unknown shape \"blob\""},
        BadRecipe{"short_size", R"({ "parts": [ { "shape": "box", "size": [1, 2] } ] })",
                  "/parts/0/size: expected an array of 3 numbers"},
        BadRecipe{"zero_size", R"({ "parts": [ { "shape": "box", "size": [1, 0, 1] } ] })",
                  "/parts/0/size: expected numbers from"},
        BadRecipe{"text_radius",
                  R"({ "parts": [ { "shape": "box" }, { "shape": "sphere", "radius": "big" } ] })",
                  "/parts/1/radius: expected a number"},
        BadRecipe{"fraction_segments", R"({ "parts": [ { "shape": "cylinder", "segments": 7.5 } ] })",
                  "/parts/0/segments: expected a whole number"},
        BadRecipe{"too_few_segments", R"({ "parts": [ { "shape": "cone", "segments": 2 } ] })",
                  "/parts/0/segments: expected a whole number from 3 to 128, got 2"},
        BadRecipe{"short_capsule", R"({ "parts": [ { "shape": "capsule", "radius": 1, "height": 1 } ] })",
                  "/parts/0/height: must be at least twice the radius"},
        BadRecipe{"color_out_of_range", R"({ "parts": [ { "shape": "box", "color": [2, 0, 0] } ] })",
                  "/parts/0/color: expected numbers from 0 to 1"},
        BadRecipe{"flat_scale", R"({ "parts": [ { "shape": "box", "scale": [1, 0, 1] } ] })",
                  "/parts/0/scale: must not be 0"},
        BadRecipe{"huge_terrain", R"({ "parts": [ { "shape": "terrain", "resolution": 5000 } ] })",
                  "/parts/0/resolution: expected a whole number from 1 to 512"},
        BadRecipe{"terrain_colors", R"({ "parts": [ { "shape": "terrain", "colors": [[1, 0]] } ] })",
                  "/parts/0/colors/0: expected an array of 3 to 4 numbers"},
        BadRecipe{"include_without_loader",
                  R"({ "parts": [ { "shape": "recipe", "path": "meshes/x.json" } ] })",
                  "/parts/0/path: \"meshes/x.json\" cannot be included"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecipeTest, IncludesNestUntilTheDepthLimit) {
    int calls = 0;
    // Declared before it is assigned because the lambda captures it by reference and hands it on
    // to the nested build.
    RecipeIncluder include;
    // The builder supplies depth and the lambda must pass it back. Without it each nested build
    // would start again at the default depth, and the loop would never reach the limit.
    include = [&](std::string_view, int depth) -> std::optional<MeshData> {
        ++calls;
        // A recipe that includes itself again and again.
        return buildMeshRecipe(R"({ "parts": [ { "shape": "recipe", "path": "meshes/loop.json" } ] })",
                               "meshes/loop.json", log, include, depth);
    };
    EXPECT_FALSE(buildMeshRecipe(R"({ "parts": [ { "shape": "recipe", "path": "meshes/loop.json" } ] })",
                                 "meshes/top.json", log, include));
    // The includer runs once for each allowed level. The build after that refuses to nest further
    // without calling it again.
    EXPECT_EQ(calls, kMaxRecipeDepth);
    // The limit is spelled out as 8 here, so a change to kMaxRecipeDepth needs a change to this
    // text too.
    EXPECT_TRUE(capture.contains("nests recipes deeper than 8"));
}

}  // namespace
}  // namespace pavouk::testing
