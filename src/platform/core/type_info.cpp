/*
 * Looks up entries in the description tables by name and keeps the registry of creatable component
 * types. Searches are linear and give nullptr when nothing matches.
 */
#include "core/type_info.h"

#include <algorithm>

#include "core/assert.h"

namespace pavouk {

const FieldInfo* TypeInfo::findField(std::string_view fieldName) const {
    for (const auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const RecordFieldInfo* RecordInfo::findField(std::string_view fieldName) const {
    for (const auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const Operation* TypeInfo::findOperation(Name op) const {
    // Derived types list their own operations last, so search from the back: an override wins.
    for (auto it = operations.rbegin(); it != operations.rend(); ++it)
        if (it->name == op) return &*it;
    return nullptr;
}

void TypeRegistry::add(const TypeInfo& info) {
    PAVOUK_ASSERT(info.create, "only creatable component types are registered");
    if (const TypeInfo* existing = find(info.name)) {
        // Tables are compared by address: typeOf() builds one per type, so adding a type again is
        // harmless, while a different table under the same name trips the assert.
        PAVOUK_ASSERT(existing == &info, "two component types share one name");
        return;
    }
    types_.push_back(&info);
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    for (const TypeInfo* t : types_)
        if (t->name == name) return t;
    return nullptr;
}

std::vector<std::string_view> TypeRegistry::names() const {
    std::vector<std::string_view> out;
    for (const TypeInfo* t : types_) out.push_back(t->name);
    // Sorting makes the result independent of registration order. The views point into the tables'
    // names, not copies.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace pavouk
