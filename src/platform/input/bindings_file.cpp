/*
 * Turns a bindings table into JSON text and back, and keeps it in a file that is replaced as a
 * whole. Loading checks the size, parses through Reader, which stops at the first fault and
 * records its JSON path, and then fills in absent actions from the defaults. A file that fails any
 * of these steps is renamed, and the default table is returned instead. Saving writes a temporary
 * file first and renames it over the old one only once the write has succeeded.
 */
#include "input/bindings_file.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "core/json_file.h"
#include "core/log.h"
#include "input/input_names.h"

namespace pavouk {
namespace {

using nlohmann::json;

// The limit is checked before the file is read into memory. A file of exactly 1,048,576 bytes
// still passes.
constexpr std::size_t kMaxFileBytes = 1u << 20;

// Typed reads from parsed JSON, each returning false on a fault so that a chain of || stops there.
// An absent optional key counts as success and leaves the output untouched, which is how the
// defaults in AxisBinding and ButtonBinding survive. The referenced error string must outlive the
// reader.
struct Reader {
    std::string& error;

    // Keeps the first message and returns false, so callers can return its result directly. A text
    // threshold in the first button gives "$.buttons[0].threshold: expected a number".
    bool fail(const std::string& path, std::string_view expected) {
        if (error.empty()) error = cat(path, ": expected ", expected);
        return false;
    }

    bool string(const json& j, const std::string& path, std::string& out) {
        if (!j.is_string()) return fail(path, "a string");
        out = j.get<std::string>();
        return true;
    }

    bool number(const json& obj, const char* key, const std::string& path, float& out) {
        // The key must be tested first: indexing a const object with a missing key is undefined in
        // this JSON library. A key that is present but null is not absent and fails the type check
        // below.
        if (!obj.contains(key)) return true;
        const json& j = obj[key];
        if (!j.is_number()) return fail(cat(path, ".", key), "a number");
        out = j.get<float>();
        return true;
    }

    bool boolean(const json& obj, const char* key, const std::string& path, bool& out) {
        if (!obj.contains(key)) return true;
        const json& j = obj[key];
        if (!j.is_boolean()) return fail(cat(path, ".", key), "true or false");
        out = j.get<bool>();
        return true;
    }

    bool digitalList(const json& obj, const char* key, const std::string& path,
                     std::vector<std::string>& out) {
        if (!obj.contains(key)) return true;
        const json& j = obj[key];
        const std::string p = cat(path, ".", key);
        if (!j.is_array()) return fail(p, "a list of input names");
        out.clear();
        for (std::size_t i = 0; i < j.size(); ++i) {
            std::string name;
            const std::string ip = cat(p, "[", i, "]");
            if (!string(j[i], ip, name)) return false;
            // One unknown name refuses the whole document, not just this entry.
            if (!isDigitalInput(name))
                return fail(ip, cat("a key, mouse or pad button name, not \"", name, "\""));
            out.push_back(std::move(name));
        }
        return true;
    }

    bool analogList(const json& obj, const std::string& path, std::vector<AnalogInput>& out) {
        if (!obj.contains("analog")) return true;
        const json& j = obj["analog"];
        const std::string p = cat(path, ".analog");
        if (!j.is_array()) return fail(p, "a list of analog sources");
        out.clear();
        for (std::size_t i = 0; i < j.size(); ++i) {
            const std::string ip = cat(p, "[", i, "]");
            // The object test comes first because indexing any other kind of value by key throws.
            if (!j[i].is_object() || !j[i].contains("source")) return fail(ip, "an object with a \"source\"");
            AnalogInput a;
            if (!string(j[i]["source"], ip + ".source", a.source)) return false;
            if (!isAnalogInput(a.source))
                return fail(ip + ".source", cat("an analog source name, not \"", a.source, "\""));
            if (!number(j[i], "scale", ip, a.scale)) return false;
            out.push_back(std::move(a));
        }
        return true;
    }

    // Must run first for each entry, as it is the check that refuses a non-object. The other
    // readers would find no keys in one and accept it as an entry with nothing set.
    bool named(const json& j, const std::string& path, std::string& name) {
        if (!j.is_object()) return fail(path, "an object");
        if (!j.contains("name")) return fail(path + ".name", "the action's name");
        if (!string(j["name"], path + ".name", name)) return false;
        if (name.empty()) return fail(path + ".name", "a non-empty name");
        return true;
    }
};

// Starts from an explicit array so that an empty list is written as [], not null, which analogList
// would refuse.
json analogJson(const std::vector<AnalogInput>& list) {
    json out = json::array();
    for (const AnalogInput& a : list) out.push_back({{"source", a.source}, {"scale", a.scale}});
    return out;
}

// Local time to the second, 15 characters plus the terminator. Two calls within one second give
// the same text, hence the counter in moveAside.
std::string stamp() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

/// Renames a bad file out of the way without replacing anything; returns the new name or empty.
std::filesystem::path moveAside(const std::filesystem::path& file) {
    const std::string base = file.string() + ".bad-" + stamp();
    std::error_code ec;
    // Tries the plain name, then "-2" up to "-99". The existence test is needed because a rename
    // would replace an existing file. A failed rename ends the search at once with an empty path.
    for (int n = 1; n < 100; ++n) {
        std::filesystem::path target = n == 1 ? base : cat(base, "-", n);
        if (std::filesystem::exists(target, ec)) continue;
        std::filesystem::rename(file, target, ec);
        return ec ? std::filesystem::path() : target;
    }
    return {};
}

}  // namespace

std::filesystem::path bindingsFile(const std::filesystem::path& dataDir) {
    return dataDir / "bindings.json";
}

std::optional<InputBindings> parseBindings(std::string_view text, std::string& error) {
    // Reader::fail writes only into an empty string, so a message left from an earlier call would
    // hide the new one.
    error.clear();
    JsonError notJson;
    std::optional<json> parsed = parseJson(text, notJson);
    if (!parsed) {
        error = notJson.text();
        return std::nullopt;
    }
    json& doc = *parsed;
    Reader r{error};
    if (!doc.is_object()) {
        r.fail("$", "an object");
        return std::nullopt;
    }
    // The contains test also keeps the index from inserting a null "version", since doc is not
    // const here.
    if (!doc.contains("version") || doc["version"] != 1) {
        r.fail("$.version", "1");
        return std::nullopt;
    }
    // Filled locally and returned only when every entry has passed, so a caller never gets half a
    // table. Both lists are optional; a document with just a version gives an empty table.
    InputBindings out;
    if (doc.contains("axes")) {
        const json& axes = doc["axes"];
        if (!axes.is_array()) {
            r.fail("$.axes", "a list");
            return std::nullopt;
        }
        for (std::size_t i = 0; i < axes.size(); ++i) {
            const std::string p = cat("$.axes[", i, "]");
            AxisBinding a;
            if (!r.named(axes[i], p, a.name) || !r.digitalList(axes[i], "positive", p, a.positive) ||
                !r.digitalList(axes[i], "negative", p, a.negative) || !r.analogList(axes[i], p, a.analog) ||
                !r.number(axes[i], "sensitivity", p, a.sensitivity) ||
                !r.number(axes[i], "gravity", p, a.gravity) || !r.boolean(axes[i], "snap", p, a.snap) ||
                !r.number(axes[i], "deadZone", p, a.deadZone))
                return std::nullopt;
            // A dead zone of 1 would leave no range to rescale to 0..1, while 0 simply turns it
            // off.
            if (a.deadZone < 0 || a.deadZone >= 1) {
                r.fail(p + ".deadZone", "a number from 0 up to (not including) 1");
                return std::nullopt;
            }
            // When a name occurs twice in the file, the later entry wins and takes the earlier
            // one's place.
            out.setAxis(std::move(a));
        }
    }
    if (doc.contains("buttons")) {
        const json& buttons = doc["buttons"];
        if (!buttons.is_array()) {
            r.fail("$.buttons", "a list");
            return std::nullopt;
        }
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const std::string p = cat("$.buttons[", i, "]");
            ButtonBinding b;
            if (!r.named(buttons[i], p, b.name) || !r.digitalList(buttons[i], "inputs", p, b.inputs) ||
                !r.analogList(buttons[i], p, b.analog) || !r.number(buttons[i], "threshold", p, b.threshold))
                return std::nullopt;
            out.setButton(std::move(b));
        }
    }
    return out;
}

// Writes every field, including those still at their defaults. A field added to the bindings must
// be added both here and in parseBindings, or it is lost on the next save and load.
std::string formatBindings(const InputBindings& bindings) {
    json axes = json::array();
    for (const AxisBinding& a : bindings.axes())
        axes.push_back({{"name", a.name},
                        {"positive", a.positive},
                        {"negative", a.negative},
                        {"analog", analogJson(a.analog)},
                        {"sensitivity", a.sensitivity},
                        {"gravity", a.gravity},
                        {"snap", a.snap},
                        {"deadZone", a.deadZone}});
    json buttons = json::array();
    for (const ButtonBinding& b : bindings.buttons())
        buttons.push_back({{"name", b.name},
                           {"inputs", b.inputs},
                           {"analog", analogJson(b.analog)},
                           {"threshold", b.threshold}});
    json doc = {{"version", 1}, {"axes", axes}, {"buttons", buttons}};
    return doc.dump(2) + "\n";
}

InputBindings loadBindings(const std::filesystem::path& file, Log& log) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return InputBindings::defaults();
    std::string problem;
    std::optional<InputBindings> parsed;
    // On failure file_size returns the largest possible value and sets ec, so ec decides which
    // message is used.
    if (std::filesystem::file_size(file, ec) > kMaxFileBytes || ec) {
        problem = ec ? cat("cannot be read (", ec.message(), ")") : "is larger than 1 MiB";
    } else {
        std::ifstream in(file, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // The iterators read the buffer directly and do not touch the stream's flags, so this
        // catches a file that did not open.
        if (!in.good() && !in.eof()) {
            problem = "cannot be read";
        } else {
            std::string error;
            parsed = parseBindings(text, error);
            if (!parsed) problem = cat("is not a bindings file (", error, ")");
        }
    }
    if (parsed) {
        // Only absent names are added. A stored "Fire1" without an "analog" list therefore has no
        // analog source, although the default one has the right trigger.
        parsed->addMissingFrom(InputBindings::defaults());
        return *parsed;
    }
    // Moving the file away keeps its contents for the player, since a later save writes to the
    // original name.
    const std::filesystem::path aside = moveAside(file);
    if (aside.empty())
        log.error("INPUT: bindings file ", file.string(), " ", problem,
                  " and could not be moved aside; using the default bindings for this run");
    else
        log.error("INPUT: bindings file ", file.string(), " ", problem, "; moved it to ", aside.string(),
                  " and using the default bindings");
    return InputBindings::defaults();
}

bool saveBindings(const std::filesystem::path& file, const InputBindings& bindings, Log& log) {
    std::error_code ec;
    // The error is not examined here: if the directory is missing, opening the temporary file
    // fails and is reported below.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Placed beside the target so that the rename stays within one file system.
    const std::filesystem::path tmp = file.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << formatBindings(bindings);
        // Pushes buffered text out now, so that a full disk shows in the stream state before the
        // old file is replaced. The enclosing block closes the stream before the rename.
        out.flush();
        if (!out) {
            log.error("INPUT: cannot write the bindings to ", tmp.string(),
                      "; the changes last only this run");
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        // The message must be taken from ec before the removal below overwrites it.
        log.error("INPUT: cannot replace ", file.string(), " (", ec.message(),
                  "); the changes last only this run");
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace pavouk
