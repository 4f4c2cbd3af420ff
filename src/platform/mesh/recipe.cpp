/*
 * Turns the JSON text of a recipe into one merged mesh, or into a single logged error and no mesh.
 * The entry function at the end parses the text, checks the top-level fields, then takes the parts
 * in order: a reader wraps the part's JSON object, the shape is built from it, and the mesh is
 * tinted, faceted, placed and appended to the result. Bad input throws from deep inside the
 * reading code and is caught in that one function, so helpers return only usable values. The
 * reader remembers which keys were asked for, so the search for unknown fields has to follow the
 * last read of a part.
 */
#include "mesh/recipe.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "core/json_file.h"
#include "core/log.h"
#include "mesh/mesh_ops.h"
#include "mesh/primitives.h"

namespace pavouk {

namespace {
using nlohmann::json;

constexpr std::size_t kMaxVertices = 2'000'000;

/// Thrown inside this file only: the first error of a recipe ends its reading.
struct RecipeFault {
    // Slash-separated place in the document, such as "/parts/0/size"; empty stands for the root
    // and is logged as "/".
    std::string path;
    std::string what;
};

// Checked access to one part's fields. The methods that look up a key record it as used even when
// it is absent, and an absent key gives the default unchecked, so callers must pass defaults that
// are valid themselves.
class PartReader {
public:
    PartReader(const json& part, std::string path) : part_(part), path_(std::move(path)) {}

    [[nodiscard]] const std::string& path() const { return path_; }

    // Both bounds are inclusive and are compared as doubles before narrowing. The value 0.0001
    // passes a lower bound of 1e-4f, because that float is slightly below 0.0001 once widened.
    float number(const char* key, float def, float lo, float hi) {
        used_.insert(key);
        const auto it = part_.find(key);
        if (it == part_.end()) return def;
        if (!it->is_number()) fail(key, "expected a number");
        const double v = it->get<double>();
        // The finite test is needed besides the range: NaN compares false with both bounds and
        // would slip through.
        if (!std::isfinite(v) || v < lo || v > hi)
            fail(key, cat("expected a number from ", lo, " to ", hi, ", got ", v));
        return static_cast<float>(v);
    }
    int integer(const char* key, int def, int lo, int hi) {
        used_.insert(key);
        const auto it = part_.find(key);
        if (it == part_.end()) return def;
        // Goes by how the number is written: 16 is accepted, while 16.0 is parsed as a
        // floating-point value and refused.
        if (!it->is_number_integer()) fail(key, "expected a whole number");
        const auto v = it->get<long long>();
        if (v < lo || v > hi) fail(key, cat("expected a whole number from ", lo, " to ", hi, ", got ", v));
        return static_cast<int>(v);
    }
    bool boolean(const char* key, bool def) {
        used_.insert(key);
        const auto it = part_.find(key);
        if (it == part_.end()) return def;
        if (!it->is_boolean()) fail(key, "expected true or false");
        return it->get<bool>();
    }
    // Has no default, so a missing key is an error. The lookup result is dereferenced further down
    // only because fail() never returns.
    std::string text(const char* key) {
        used_.insert(key);
        const auto it = part_.find(key);
        if (it == part_.end()) fail(key, "is missing");
        if (!it->is_string() || it->get<std::string>().empty()) fail(key, "expected a non-empty string");
        return it->get<std::string>();
    }
    /// `n` numbers; with `acceptScalar` a single number stands for all of them.
    std::vector<float> numbers(const json& v, const std::string& where, std::size_t minN, std::size_t maxN,
                               float lo, float hi, bool acceptScalar = false) {
        // One number is repeated maxN times, so "scale": 2 reads as 2, 2, 2.
        if (acceptScalar && v.is_number()) {
            const double s = v.get<double>();
            if (!std::isfinite(s) || s < lo || s > hi)
                failAt(where, cat("expected numbers from ", lo, " to ", hi));
            return std::vector<float>(maxN, static_cast<float>(s));
        }
        if (!v.is_array() || v.size() < minN || v.size() > maxN)
            failAt(where, minN == maxN ? cat("expected an array of ", minN, " numbers")
                                       : cat("expected an array of ", minN, " to ", maxN, " numbers"));
        std::vector<float> out;
        for (const json& e : v) {
            if (!e.is_number()) failAt(where, "expected only numbers in the array");
            const double d = e.get<double>();
            if (!std::isfinite(d) || d < lo || d > hi)
                failAt(where, cat("expected numbers from ", lo, " to ", hi, ", got ", d));
            out.push_back(static_cast<float>(d));
        }
        return out;
    }
    // Equal minimum and maximum counts make numbers() return exactly three values or throw, which
    // is what the indexing relies on.
    Vec3 vec3(const char* key, Vec3 def, float lo, float hi, bool acceptScalar = false) {
        used_.insert(key);
        const auto it = part_.find(key);
        if (it == part_.end()) return def;
        const auto v = numbers(*it, path_ + "/" + key, 3, 3, lo, hi, acceptScalar);
        return {v[0], v[1], v[2]};
    }
    Vec2 vec2(const char* key, Vec2 def, float lo, float hi) {
        used_.insert(key);
        const auto it = part_.find(key);
        if (it == part_.end()) return def;
        const auto v = numbers(*it, path_ + "/" + key, 2, 2, lo, hi);
        return {v[0], v[1]};
    }
    // An absent color comes back as nothing rather than white, so the caller can tell "leave the
    // colors alone" from a color that was asked for.
    std::optional<Vec4> color(const char* key) {
        used_.insert(key);
        const auto it = part_.find(key);
        if (it == part_.end()) return std::nullopt;
        return colorOf(*it, path_ + "/" + key);
    }
    Vec4 colorOf(const json& v, const std::string& where) {
        const auto c = numbers(v, where, 3, 4, 0, 1);
        // Three numbers make an opaque color: [1, 0, 0] becomes (1, 0, 0, 1).
        return {c[0], c[1], c[2], c.size() == 4 ? c[3] : 1.0f};
    }
    std::vector<Vec4> colorList(const char* key) {
        used_.insert(key);
        const auto it = part_.find(key);
        if (it == part_.end()) return {};
        // Leaving the key out gives an empty list, but writing an empty array is an error.
        if (!it->is_array() || it->empty()) fail(key, "expected an array of colors");
        std::vector<Vec4> out;
        for (std::size_t i = 0; i < it->size(); ++i)
            out.push_back(colorOf((*it)[i], cat(path_, "/", key, "/", i)));
        return out;
    }

    /// Fields present in the part that no reader asked for.
    [[nodiscard]] std::vector<std::string> unused() const {
        std::vector<std::string> out;
        for (const auto& [k, v] : part_.items())
            if (!used_.count(k)) out.push_back(k);
        return out;
    }

    // Prefixes the part's own path; failAt takes a whole path and is static, so it also serves
    // errors found before a reader exists.
    [[noreturn]] void fail(const char* key, std::string what) { failAt(path_ + "/" + key, std::move(what)); }
    [[noreturn]] static void failAt(std::string where, std::string what) {
        throw RecipeFault{std::move(where), std::move(what)};
    }

private:
    // Held by reference: the parsed document must outlive the reader.
    const json& part_;
    std::string path_;
    std::set<std::string, std::less<>> used_;
};

// Reads only the fields of the chosen shape, so a field that belongs to another shape, such as
// "radius" on a box, ends up among the unknown ones. Where several reads are arguments of one
// call, C++ leaves their order open, so with two bad fields either may be the one reported.
MeshData buildShape(PartReader& r, const std::string& shape, const RecipeIncluder& include, int depth) {
    constexpr float kBig = 100000;
    if (shape == "box") return makeBox(r.vec3("size", Vec3(1), 1e-4f, kBig));
    if (shape == "sphere")
        return makeSphere(r.number("radius", 0.5f, 1e-4f, kBig), r.integer("segments", 16, 3, 128),
                          r.integer("rings", 8, 2, 128));
    if (shape == "cylinder") {
        // "radius" is the default for both ends and each end can override it: radius 1 with
        // topRadius 0 gives bottom 1 and top 0, a pointed cylinder.
        const float radius = r.number("radius", 0.5f, 0, kBig);
        const float bottom = r.number("bottomRadius", radius, 0, kBig);
        const float top = r.number("topRadius", radius, 0, kBig);
        if (bottom <= 0 && top <= 0)
            r.fail("radius", "a cylinder needs a radius above 0 at one end at least");
        return makeCylinder(bottom, top, r.number("height", 1, 1e-4f, kBig),
                            r.integer("segments", 16, 3, 128), r.boolean("caps", true));
    }
    if (shape == "cone")
        return makeCone(r.number("radius", 0.5f, 1e-4f, kBig), r.number("height", 1, 1e-4f, kBig),
                        r.integer("segments", 16, 3, 128));
    if (shape == "capsule") {
        const float radius = r.number("radius", 0.5f, 1e-4f, kBig);
        const float height = r.number("height", 2, 1e-4f, kBig);
        // The two ranges cannot express this relation. It also catches a default: radius 1.5
        // without a height compares 2 with 3 and fails.
        if (height < 2 * radius)
            r.fail("height", cat("must be at least twice the radius (", 2 * radius, ")"));
        return makeCapsule(radius, height, r.integer("segments", 16, 3, 128), r.integer("rings", 8, 2, 128));
    }
    if (shape == "plane")
        return makePlane(r.vec2("size", Vec2(10), 1e-4f, kBig), r.integer("subdivisions", 1, 1, 512));
    if (shape == "wedge") return makeWedge(r.vec3("size", Vec3(1), 1e-4f, kBig));
    if (shape == "taper")
        return makeTaper(r.vec3("size", Vec3(1), 1e-4f, kBig), r.vec2("top", Vec2(1), 0, 100),
                         r.vec2("offset", Vec2(0), -kBig, kBig));
    if (shape == "terrain") {
        TerrainParams t;
        // The defaults come from TerrainParams itself, so changing them there changes what a
        // recipe gets for these fields.
        t.size = r.vec2("size", t.size, 1e-3f, kBig);
        t.resolution = r.integer("resolution", t.resolution, 1, 512);
        t.height = r.number("height", t.height, 0, kBig);
        t.seed = static_cast<std::uint32_t>(r.integer("seed", 1, 0, 1 << 30));
        t.frequency = r.number("frequency", t.frequency, 0, 100);
        t.octaves = r.integer("octaves", t.octaves, 1, 12);
        t.flatRadius = r.number("flatRadius", 0, 0, kBig);
        t.edgeRise = r.number("edgeRise", 0, 0, kBig);
        t.colors = r.colorList("colors");
        // A slope color of three numbers gets alpha 1; without the field alpha stays 0 and no
        // slope color is blended in.
        if (auto slope = r.color("slopeColor")) t.slopeColor = *slope;
        return makeTerrain(t);
    }
    if (shape == "recipe") {
        const std::string path = r.text("path");
        // Ends cycles as long as the includer hands on the depth it is given. With a limit of 8, a
        // recipe at depth 7 may still include one at depth 8, which may include none.
        if (depth + 1 > kMaxRecipeDepth)
            r.fail("path", cat("\"", path, "\" nests recipes deeper than ", kMaxRecipeDepth, " (a cycle?)"));
        // Calling an empty std::function would throw std::bad_function_call, which the handler for
        // RecipeFault does not catch.
        if (!include) r.fail("path", cat("\"", path, "\" cannot be included here"));
        auto mesh = include(path, depth + 1);
        if (!mesh) r.fail("path", cat("\"", path, "\" could not be loaded"));
        return std::move(*mesh);
    }
    PartReader::failAt(
        r.path() + "/shape",
        cat("unknown shape \"", shape,
            "\" (box, sphere, cylinder, cone, capsule, plane, wedge, taper, terrain, recipe)"));
}
}  // namespace

// All or nothing: one faulty part discards the parts already built.
std::optional<MeshData> buildMeshRecipe(std::string_view text, std::string_view file, Log& log,
                                        const RecipeIncluder& include, int depth) {
    const std::optional<json> parsed = parseJson(text, "MESH", file, log);
    if (!parsed) return std::nullopt;
    const json& doc = *parsed;
    try {
        if (!doc.is_object()) PartReader::failAt("", "expected an object with \"parts\"");
        const auto parts = doc.find("parts");
        if (parts == doc.end()) PartReader::failAt("/parts", "is missing");
        if (!parts->is_array() || parts->empty())
            PartReader::failAt("/parts", "expected a non-empty array of parts");
        bool flatDefault = false;
        if (const auto f = doc.find("flat"); f != doc.end()) {
            if (!f->is_boolean()) PartReader::failAt("/flat", "expected true or false");
            flatDefault = f->get<bool>();
        }
        for (const auto& [key, v] : doc.items())
            if (key != "parts" && key != "flat" && key != "comment")
                log.warning("MESH: ", file, ": /", key, ": unknown field, ignored");

        MeshData out;
        for (std::size_t i = 0; i < parts->size(); ++i) {
            const json& part = (*parts)[i];
            const std::string path = cat("/parts/", i);
            if (!part.is_object()) PartReader::failAt(path, "expected an object");
            PartReader r(part, path);
            const std::string shape = r.text("shape");
            MeshData mesh = buildShape(r, shape, include, depth);
            const Vec3 position = r.vec3("position", Vec3(0), -1e6f, 1e6f);
            const Vec3 rotation = r.vec3("rotation", Vec3(0), -1e6f, 1e6f);
            const Vec3 scale = r.vec3("scale", Vec3(1), -1e4f, 1e4f, true);
            // Negative factors are allowed, so the range includes 0 and it must be excluded
            // separately: it would flatten the part and leave a matrix without an inverse.
            if (scale.x == 0 || scale.y == 0 || scale.z == 0) r.fail("scale", "must not be 0 on any axis");
            const auto color = r.color("color");
            const bool flat = r.boolean("flat", flatDefault);
            // Must stay below the last read of the part; a field read after this loop would be
            // reported as unknown.
            for (const std::string& k : r.unused())
                if (k != "comment" && k != "name")
                    log.warning("MESH: ", file, ": ", path, "/", k, ": unknown field, ignored");

            // Applied before appending, so the tint and the faceting touch this part alone,
            // including everything an included recipe brought in.
            if (color) tintMesh(mesh, *color);
            if (flat) makeFlatShaded(mesh);
            // Applied right to left: scale, then rotation about the part's origin, then position.
            // With scale 2, no rotation and position (1, 0, 0), the point (0.5, 0, 0) goes to (1,
            // 0, 0) and then to (2, 0, 0).
            const Mat4 m = glm::translate(Mat4(1), position) * glm::mat4_cast(eulerToQuat(rotation)) *
                           glm::scale(Mat4(1), scale);
            appendMesh(out, mesh, m);
            if (out.positions.size() > kMaxVertices)
                PartReader::failAt(path, cat("the recipe grows over ", kMaxVertices, " vertices"));
        }
        // Runs once over the merged mesh, after the limit was tested, so the limit counts vertices
        // as they are before welding.
        weldVertices(out);
        return out;
    } catch (const RecipeFault& f) {
        log.error("MESH: ", file, ": ", f.path.empty() ? "/" : f.path, ": ", f.what);
        return std::nullopt;
    }
}

}  // namespace pavouk
