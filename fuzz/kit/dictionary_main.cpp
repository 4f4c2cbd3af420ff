// fuzz_dictionary: prints a libFuzzer dictionary of the words scene and template files are made of,
// taken from the description tables of every component type the engine registers: type names, field
// names, enum values, the fields of records, operation names. tools/fuzz adds the keys of the other
// content files.

#include <cstdio>
#include <set>
#include <string>

#include "core/type_info.h"
#include "core/world.h"
#include "stage.h"

namespace {

void addFieldType(const pavouk::FieldType* type, std::set<std::string>& words) {
    for (; type; type = type->element) {
        for (const auto& [name, value] : type->enumValues) words.emplace(name);
        if (type->record)
            for (const pavouk::RecordFieldInfo& field : type->record->fields) {
                words.insert(field.name);
                addFieldType(field.type, words);
            }
    }
}

// A dictionary entry: the word as a JSON string, escaped for the dictionary's own quoting.
std::string entry(const std::string& word) {
    std::string out = "\"\\\"";
    for (const char c : word) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += "\\\\\\";
            out += c;
        } else if (u < 0x20 || u >= 0x7f) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out + "\\\"\"";
}

}  // namespace

int main() {
    pavouk::fuzz::InputLog log;
    auto engine = pavouk::fuzz::Stage::fresh().engine(log.log());
    if (!engine) {
        std::fprintf(stderr, "fuzz_dictionary: the engine did not start on the game's content\n");
        return 1;
    }
    std::set<std::string> words;
    const pavouk::TypeRegistry& types = engine->world().types();
    for (std::string_view name : types.names()) {
        words.emplace(name);
        const pavouk::TypeInfo* type = types.find(name);
        if (!type) continue;
        for (const pavouk::FieldInfo& field : type->fields) {
            words.insert(field.name);
            addFieldType(field.type, words);
        }
        for (const auto& op : type->operations) words.emplace(op.name.str());
    }
    for (const std::string& word : words)
        if (!word.empty()) std::printf("%s\n", entry(word).c_str());
    return 0;
}
