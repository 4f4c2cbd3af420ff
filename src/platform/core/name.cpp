#include "core/name.h"

#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace pavouk {

namespace {
// The one process-wide table: names are immutable values, so sharing them between worlds is safe.
struct NameTable {
    std::mutex mutex;
    std::deque<std::string> texts{std::string()};
    std::unordered_map<std::string_view, std::uint32_t> ids;
};
NameTable& table() {
    static NameTable t;
    return t;
}
}  // namespace

Name::Name(std::string_view text) {
    if (text.empty()) return;
    NameTable& t = table();
    std::lock_guard lock(t.mutex);
    if (auto it = t.ids.find(text); it != t.ids.end()) {
        id_ = it->second;
        return;
    }
    t.texts.emplace_back(text);
    id_ = static_cast<std::uint32_t>(t.texts.size() - 1);
    t.ids.emplace(t.texts.back(), id_);
}

std::string_view Name::str() const {
    NameTable& t = table();
    std::lock_guard lock(t.mutex);
    return t.texts[id_];
}

}  // namespace pavouk
