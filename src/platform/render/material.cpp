/*
 * Turns material JSON into Material values and keeps them by content path. parseMaterial starts
 * from the defaults and overwrites the fields it finds, and a single bad value rejects the whole
 * file. MaterialLibrary::get loads a path on first request through parseMaterial and remembers the
 * outcome, failure included. The cache is shared between threads under one mutex, while the plain
 * and fallback materials are set up in the constructor and only read afterwards.
 */
#include "render/material.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "core/content.h"
#include "core/json_file.h"
#include "core/log.h"

namespace pavouk {

namespace {
using nlohmann::json;

// Thrown by the field checks and caught inside parseMaterial, so it does not leave this code.
struct MaterialFault {
    std::string field;
    std::string what;
};

// Both the length limits and the value limits are inclusive. Values are checked as double before
// narrowing, so a number too large for a float is reported instead of turning into infinity.
std::vector<float> numbers(const json& v, const char* field, std::size_t minN, std::size_t maxN, float lo,
                           float hi) {
    if (!v.is_array() || v.size() < minN || v.size() > maxN)
        throw MaterialFault{field, minN == maxN
                                       ? cat("expected an array of ", minN, " numbers")
                                       : cat("expected an array of ", minN, " to ", maxN, " numbers")};
    std::vector<float> out;
    for (const json& e : v) {
        if (!e.is_number()) throw MaterialFault{field, "expected only numbers in the array"};
        const double d = e.get<double>();
        if (!std::isfinite(d) || d < lo || d > hi)
            throw MaterialFault{field, cat("expected numbers from ", lo, " to ", hi, ", got ", d)};
        out.push_back(static_cast<float>(d));
    }
    return out;
}
}  // namespace

std::optional<Material> parseMaterial(std::string_view text, std::string_view file, Log& log) {
    const std::optional<json> parsed = parseJson(text, "RENDER", file, log);
    if (!parsed) return std::nullopt;
    const json& doc = *parsed;
    if (!doc.is_object()) {
        log.error("RENDER: ", escapeText(file), ": not a JSON object");
        return std::nullopt;
    }
    Material m;
    m.path = std::string(file);
    try {
        for (const auto& [key, v] : doc.items()) {
            if (key == "color") {
                const auto c = numbers(v, "color", 3, 4, 0, 1);
                // Three numbers mean an opaque colour: [0.8, 0.2, 0.1] gets alpha 1.
                m.color = {c[0], c[1], c[2], c.size() == 4 ? c[3] : 1.0f};
            } else if (key == "emissive") {
                // Unlike color, emissive may go far above 1, since it is light added on top of the
                // surface.
                const auto c = numbers(v, "emissive", 3, 3, 0, 100);
                m.emissive = {c[0], c[1], c[2]};
            } else if (key == "tiling") {
                const auto c = numbers(v, "tiling", 2, 2, -1000, 1000);
                m.tiling = {c[0], c[1]};
            } else if (key == "detail") {
                if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 1)
                    throw MaterialFault{key, "expected a number from 0 to 1"};
                m.detail = v.get<float>();
            } else if (key == "unlit" || key == "doubleSided") {
                if (!v.is_boolean()) throw MaterialFault{key, "expected true or false"};
                (key == "unlit" ? m.unlit : m.doubleSided) = v.get<bool>();
            } else if (key == "texture") {
                if (!v.is_string()) throw MaterialFault{key, "expected a content path"};
                m.texture = v.get<std::string>();
            } else if (key == "blend") {
                // A value that is not a string becomes empty text here, so it falls through to the
                // same error as an unknown mode.
                const std::string b = v.is_string() ? v.get<std::string>() : "";
                if (b == "opaque")
                    m.blend = BlendMode::Opaque;
                else if (b == "alpha")
                    m.blend = BlendMode::Alpha;
                else if (b == "additive")
                    m.blend = BlendMode::Additive;
                else
                    throw MaterialFault{key, "expected \"opaque\", \"alpha\" or \"additive\""};
            } else if (key != "comment") {
                // Only a warning, so a file with an extra or misspelt field still loads, with that
                // setting at its default.
                log.warning("RENDER: ", file, ": ", key, ": unknown field, ignored");
            }
        }
    } catch (const MaterialFault& f) {
        log.error("RENDER: ", file, ": ", f.field, ": ", f.what);
        return std::nullopt;
    }
    return m;
}

MaterialLibrary::MaterialLibrary(const Content* content, Log& log) : content_(content), log_(log) {
    // Unlit, so the magenta shows at full strength whatever the sun and ambient light are.
    fallback_.color = {1, 0, 1, 1};
    fallback_.unlit = true;
    fallback_.fallback = true;
}

const Material& MaterialLibrary::get(std::string_view path) {
    if (path.empty()) return plain_;
    // Held through reading and parsing, so two threads asking for the same new path load it once;
    // the price is that other lookups wait for the file.
    std::lock_guard lock(mutex_);
    const std::string key(path);
    // A null entry marks a path that failed before. It gives the fallback at once, without another
    // read or log line.
    if (const auto it = cache_.find(key); it != cache_.end()) return it->second ? *it->second : fallback_;
    std::optional<Material> m;
    if (!content_)
        log_.error("RENDER: material \"", path, "\": no content folder to load from");
    else if (const auto text = content_->readText(path, log_))
        m = parseMaterial(*text, path, log_);
    if (!m) log_.error("RENDER: material \"", path, "\" failed to load; drawing magenta");
    // Creates the entry even when loading failed, which is what records the failure. Materials sit
    // on the heap, so references handed out survive the map's rehashing.
    auto& slot = cache_[key];
    if (m) slot = std::make_unique<Material>(std::move(*m));
    return slot ? *slot : fallback_;
}

const Material& MaterialLibrary::add(Material material) {
    std::lock_guard lock(mutex_);
    // The path has to be used as the key before the next line moves the material away. A later get
    // with this path finds the entry and reads no file.
    auto& slot = cache_[material.path];
    slot = std::make_unique<Material>(std::move(material));
    return *slot;
}

}  // namespace pavouk
