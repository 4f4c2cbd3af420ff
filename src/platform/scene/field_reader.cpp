/*
 * Checks JSON values against field types, then writes them into the memory of real fields.
 * `checkFieldValue` walks lists and records down to `checkLeaf` and may rewrite references in the
 * JSON itself; it has to pass before any reader runs, because the readers index and convert
 * without testing again. `readFieldValue` does the writing when live objects can be looked up, and
 * `readPlainFields` does it without them, leaving references alone. Both hand simple kinds to
 * `readPlain`.
 */
#include "scene/field_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/component.h"
#include "core/content.h"
#include "core/layers.h"
#include "core/math.h"
#include "core/scene_object.h"
#include "core/text.h"
#include "scene/scene_data.h"

namespace pavouk {

using nlohmann::json;

namespace {

// The length must match exactly, so [1, 2, 3] is no Vec2, and one element that is not a number or
// is too large for a float spoils the whole array.
bool isNumberArray(const json& v, std::size_t n) {
    return v.is_array() && v.size() == n && std::all_of(v.begin(), v.end(), fitsFloat);
}

}  // namespace

// The type test comes first because `get` throws on a value that is not a number. The comparison
// is made in double, where 1e39 is still finite and can be seen to exceed the float limit; NaN
// fails it too, as it compares false.
bool fitsFloat(const json& v) {
    return v.is_number() && std::fabs(v.get<double>()) <= std::numeric_limits<float>::max();
}

std::string describeJson(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return v.get<bool>() ? "true" : "false";
        case json::value_t::string:
            // Only the first 40 bytes of a text are quoted, with no mark that it was cut.
            return cat("\"", v.get<std::string>().substr(0, 40), "\"");
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float:
            return v.dump();
        case json::value_t::array:
            return cat("a list of ", static_cast<long long>(v.size()));
        case json::value_t::object:
            return "an object";
        default:
            return "something else";
    }
}

// Only plain digits count, so "12" is an index while "-1" and "1a" are labels. The empty test is
// needed because `all_of` is true for an empty range.
bool ComponentRefParts::isIndex() const {
    return hasSelector && !selector.empty() &&
           std::all_of(selector.begin(), selector.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// The parts are views into `written`, so the caller must keep that text alive while using them.
// The last '#' splits: "a#b#2" gives path "a#b" and selector "2". For "door#" the selector is
// empty but `hasSelector` is true, which lets `checkLeaf` tell it from a plain "door".
ComponentRefParts splitComponentRef(std::string_view written) {
    ComponentRefParts parts;
    const auto hash = written.rfind('#');
    if (hash == std::string_view::npos) {
        parts.path = written;
        return parts;
    }
    parts.path = written.substr(0, hash);
    parts.selector = written.substr(hash + 1);
    parts.hasSelector = true;
    return parts;
}

namespace {

// Lists the field names for the error message, as in: a Foo object (fields "x", "y").
std::string recordShape(const RecordInfo& record) {
    std::string fields;
    for (const auto& f : record.fields) fields += cat(fields.empty() ? "" : ", ", "\"", f.name, "\"");
    return cat("a ", record.name, " object (fields ", fields.empty() ? "none" : fields, ")");
}

// Leaf kinds: true when the value fits, else sets `expected`.
bool checkLeaf(json& value, const FieldType& type, const FieldCheckContext& ctx, std::string& expected) {
    // `expected` is filled in before each test, so it holds text on success as well; it means
    // something only when the result is false.
    switch (type.kind) {
        case FieldKind::Bool:
            expected = "true or false";
            return value.is_boolean();
        case FieldKind::Int:
            expected = "a whole number";
            // The JSON library keeps 3.0 as a floating-point number, so it is refused here
            // although its value is whole.
            if (value.is_number_integer()) {
                const auto i = value.get<long long>();
                return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max();
            }
            return false;
        case FieldKind::Float:
            // Two wordings, so that 1e39 is not answered with "expected a number" when it plainly
            // is one.
            expected = value.is_number() ? "a number a float can hold" : "a number";
            return fitsFloat(value);
        case FieldKind::String:
            expected = "a text";
            return value.is_string();
        case FieldKind::Vec2:
            expected = "[x, y]";
            return isNumberArray(value, 2);
        case FieldKind::Vec3:
            expected = "[x, y, z]";
            return isNumberArray(value, 3);
        case FieldKind::Vec4:
            expected = "[x, y, z, w]";
            return isNumberArray(value, 4);
        case FieldKind::Quat:
            expected = "Euler angles [x, y, z] or a quaternion [x, y, z, w]";
            // Both lengths are accepted, and `readPlain` later tells Euler angles from a
            // quaternion by the length alone.
            return isNumberArray(value, 3) || isNumberArray(value, 4);
        case FieldKind::Enum: {
            expected = "one of";
            for (const auto& [n, v] : type.enumValues) expected += cat(" \"", n, "\"");
            if (!value.is_string()) return false;
            for (const auto& [n, v] : type.enumValues)
                if (n == value.get<std::string>()) return true;
            return false;
        }
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef: {
            expected = type.kind == FieldKind::ObjectRef
                           ? "a path of object names or null"
                           : "a path of object names, optionally with \"#<label>\" or \"#<index>\", or null";
            if (value.is_null()) return true;
            if (!value.is_string()) return false;
            if (type.kind == FieldKind::ComponentRef) {
                const std::string written = value.get<std::string>();  // the parts view into it
                const ComponentRefParts parts = splitComponentRef(written);
                // Three selectors are refused: an empty one, one with a '/', as in "a#b/c" where
                // the '#' sits in the middle of a path, and an index of more than nine digits.
                // Nine digits stop at 999999999, which keeps the number well inside what
                // `pickReferenced` parses it into.
                if (parts.hasSelector &&
                    (parts.selector.empty() || parts.selector.find('/') != std::string_view::npos ||
                     (parts.isIndex() && parts.selector.size() > 9))) {
                    expected = "a component label or index after \"#\"";
                    return false;
                }
            }
            // Without a resolver the form of the reference is all that gets checked, and the text
            // stays as written.
            if (!ctx.resolvePath) return true;
            std::string absolute, why;
            if (!ctx.resolvePath(value.get<std::string>(), absolute, why)) {
                expected = cat("an object that exists (", why, ")");
                return false;
            }
            // This is the one place where checking changes the document. The object lookup of the
            // reading step works with the path stored here.
            value = absolute;
            return true;
        }
        case FieldKind::AssetRef:
        case FieldKind::TemplateRef: {
            expected = "a content path or \"\"";
            if (!value.is_string()) return false;
            const std::string path = value.get<std::string>();
            // An empty path means no asset and passes. Without `content` a path passes too, with
            // no look for the file.
            if (path.empty() || !ctx.content) return true;
            if (!ctx.content->resolve(path)) {
                expected = cat("a file under content/ (\"", path, "\" is missing)");
                return false;
            }
            return true;
        }
        case FieldKind::LayerMask: {
            expected = "a list of layer names or a whole-number mask";
            // The library parses whole numbers without a minus sign as unsigned, so a negative
            // mask fails this test, and then the array test below.
            if (value.is_number_unsigned() && value.get<unsigned long long>() <= 0xFFFFFFFFull) return true;
            if (!value.is_array()) return false;
            for (const auto& e : value) {
                // Without a layer table a name cannot be known, so only an empty list passes then.
                // Names must be found here because `readPlain` shifts by the result of `find`, and
                // a shift by -1 is undefined.
                if (!e.is_string() || !ctx.layers || ctx.layers->find(e.get<std::string>()) < 0) {
                    expected = "a list of known layer names";
                    return false;
                }
            }
            return true;
        }
        case FieldKind::List:
        case FieldKind::Record:
            // `checkFieldValue` handles both kinds itself before it calls this function.
            break;
    }
    return false;
}

}  // namespace

bool checkFieldValue(json& value, const FieldType& type, const FieldCheckContext& ctx,
                     FieldProblem& problem) {
    if (type.kind == FieldKind::List) {
        if (!value.is_array()) {
            problem = {"", cat("expected a list, got ", describeJson(value))};
            return false;
        }
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!checkFieldValue(value[i], *type.element, ctx, problem)) {
                // The path is put together from the inside out as the calls return. For a bad
                // second item in a record's "tags" list, the leaf reports "", this line makes it
                // "/1" and the record branch makes it "/tags/1".
                problem.where = cat("/", static_cast<long long>(i), problem.where);
                return false;
            }
        }
        return true;
    }
    if (type.kind == FieldKind::Record) {
        if (!value.is_object()) {
            problem = {"", cat("expected ", recordShape(*type.record), ", got ", describeJson(value))};
            return false;
        }
        // `v` refers to the element inside `value`, so a reference rewritten further down changes
        // the document and not a copy.
        for (auto& [key, v] : value.items()) {
            // A misspelt field is an error at this stage. The readers skip unknown keys without a
            // word, so it would otherwise go unnoticed.
            const RecordFieldInfo* f = type.record->findField(key);
            if (!f) {
                problem = {"/" + key, cat(type.record->name, " has no field \"", key, "\"")};
                return false;
            }
            if (!checkFieldValue(v, *f->type, ctx, problem)) {
                problem.where = cat("/", key, problem.where);
                return false;
            }
        }
        return true;
    }
    const std::string got = describeJson(value);
    std::string expected;
    if (checkLeaf(value, type, ctx, expected)) return true;
    problem = {"", cat("expected ", expected, ", got ", got)};
    return false;
}

namespace {

Vec3 vec3(const json& v) {
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

// Values of every kind that needs no live object.
bool readPlain(const json& value, const FieldType& type, void* field, const LayerTable& layers) {
    // Each cast trusts that `field` points to the C++ type that belongs to `type.kind`. Kinds that
    // need an object or further descent return false and leave the field untouched.
    switch (type.kind) {
        case FieldKind::Bool:
            *static_cast<bool*>(field) = value.get<bool>();
            return true;
        case FieldKind::Int:
            *static_cast<int*>(field) = value.get<int>();
            return true;
        case FieldKind::Float:
            *static_cast<float*>(field) = value.get<float>();
            return true;
        case FieldKind::String:
            *static_cast<std::string*>(field) = value.get<std::string>();
            return true;
        case FieldKind::Vec2:
            *static_cast<Vec2*>(field) = {value[0].get<float>(), value[1].get<float>()};
            return true;
        case FieldKind::Vec3:
            *static_cast<Vec3*>(field) = vec3(value);
            return true;
        case FieldKind::Vec4:
            *static_cast<Vec4*>(field) = {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(),
                                          value[3].get<float>()};
            return true;
        case FieldKind::Quat:
            *static_cast<Quat*>(field) =
                value.size() == 3 ? eulerToQuat(vec3(value))
                                  : glm::normalize(Quat(value[3].get<float>(), value[0].get<float>(),
                                                        value[1].get<float>(), value[2].get<float>()));
            return true;
        case FieldKind::Enum:
            for (const auto& [n, v] : type.enumValues)
                if (n == value.get<std::string>()) type.setEnum(field, v);
            return true;
        case FieldKind::AssetRef:
            static_cast<AssetRef*>(field)->path = value.get<std::string>();
            return true;
        case FieldKind::TemplateRef:
            static_cast<TemplateRef*>(field)->path = value.get<std::string>();
            return true;
        case FieldKind::LayerMask: {
            auto& mask = *static_cast<LayerMask*>(field);
            if (value.is_number()) {
                mask.bits = value.get<std::uint32_t>();
            } else {
                mask.bits = 0;
                // Each name sets the bit of its layer number: layers 3 and 5 give 8 + 32 = 40. An
                // empty list leaves the mask at 0.
                for (const auto& e : value) mask.bits |= 1u << layers.find(e.get<std::string>());
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

namespace {

// The component a checked reference names on its object, or nullptr with `why` set.
Component* pickReferenced(SceneObject& object, const ComponentRefParts& parts, const FieldType& type,
                          std::string& why) {
    const std::string path(parts.path);
    if (!parts.hasSelector) {
        if (Component* c = type.pickComponent(object)) return c;
        why = cat("\"", path, "\" has no ", type.targetTypeName);
        return nullptr;
    }
    const std::string selector(parts.selector);
    if (parts.isIndex()) {
        long long wanted = 0;
        // The result needs no test: `isIndex` has seen only digits, and `checkLeaf` has limited
        // how many there are.
        parseInt(selector, wanted);
        long long seen = 0;
        for (const auto& c : object.components())
            if (type.fits(*c) && seen++ == wanted) return c.get();
        why = cat("\"", path, "\" has ", seen, " component", seen == 1 ? "" : "s", " that ",
                  seen == 1 ? "is a " : "are a ", type.targetTypeName, ", so there is no #", selector);
        return nullptr;
    }
    for (const auto& c : object.components()) {
        // The first component with the label decides. If its type does not fit, the search ends
        // with an error and does not go on to a later one with the same label.
        if (c->label() != selector) continue;
        if (type.fits(*c)) return c.get();
        why = cat("the component labelled \"", selector, "\" on \"", path, "\" is a ", c->type().name);
        return nullptr;
    }
    why = cat("\"", path, "\" has no component labelled \"", selector, "\"");
    return nullptr;
}

}  // namespace

bool readFieldValue(const json& value, const FieldType& type, void* field, const LayerTable& layers,
                    const ObjectLookup& lookup, FieldProblem& problem) {
    switch (type.kind) {
        case FieldKind::ObjectRef:
            *static_cast<ObjectRef*>(field) =
                value.is_null() ? ObjectRef() : ObjectRef(lookup(value.get<std::string>()));
            return true;
        case FieldKind::ComponentRef: {
            if (value.is_null()) {
                type.setComponent(field, nullptr);
                return true;
            }
            // The text is kept in a local because `parts` only views into it.
            const std::string written = value.get<std::string>();
            const ComponentRefParts parts = splitComponentRef(written);
            SceneObject* o = lookup(std::string(parts.path));
            // This reason holds if the object is missing; `pickReferenced` replaces it when the
            // object exists but has no matching component.
            std::string why = cat("there is no object \"", parts.path, "\"");
            Component* c = o ? pickReferenced(*o, parts, type, why) : nullptr;
            if (!c) {
                problem = {"", cat("expected a reference to a ", type.targetTypeName, ", but ", why)};
                return false;
            }
            type.setComponent(field, c);
            return true;
        }
        case FieldKind::List: {
            // The list is resized before its elements are written, so `listAt` has a slot for each
            // index. When an element fails, the ones before it stay written.
            type.listResize(field, value.size());
            for (std::size_t i = 0; i < value.size(); ++i)
                if (!readFieldValue(value[i], *type.element, type.listAt(field, i), layers, lookup,
                                    problem)) {
                    problem.where = cat("/", static_cast<long long>(i), problem.where);
                    return false;
                }
            return true;
        }
        case FieldKind::Record: {
            // The loop goes over the keys in the JSON and not over the record's fields, which is
            // how a missing field keeps its default.
            for (const auto& [key, v] : value.items()) {
                const RecordFieldInfo* f = type.record->findField(key);
                if (!f) continue;
                if (!readFieldValue(v, *f->type, f->address(field), layers, lookup, problem)) {
                    problem.where = cat("/", key, problem.where);
                    return false;
                }
            }
            return true;
        }
        default:
            return readPlain(value, type, field, layers);
    }
}

namespace {

// As readFieldValue, for values without a world: references are skipped.
void readPlainValue(const json& value, const FieldType& type, void* field, const LayerTable& layers) {
    switch (type.kind) {
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef:
            return;
        case FieldKind::List:
            // A list of references is left as it is, without a resize, so it does not fill up with
            // empty entries. A list of records is still resized, and only the references inside
            // its records are skipped.
            if (type.element->kind == FieldKind::ObjectRef || type.element->kind == FieldKind::ComponentRef)
                return;
            type.listResize(field, value.size());
            for (std::size_t i = 0; i < value.size(); ++i)
                readPlainValue(value[i], *type.element, type.listAt(field, i), layers);
            return;
        case FieldKind::Record:
            for (const auto& [key, v] : value.items())
                if (const RecordFieldInfo* f = type.record->findField(key))
                    readPlainValue(v, *f->type, f->address(field), layers);
            return;
        default:
            readPlain(value, type, field, layers);
            return;
    }
}

}  // namespace

// The values must have passed `checkFieldValue`, as a wrong JSON type would make `get` throw.
// Names the component type does not have are skipped.
void readPlainFields(const ComponentDesc& desc, Component& target, const LayerTable& layers) {
    for (const auto& [name, value] : desc.fields.items())
        if (const FieldInfo* f = desc.type->findField(name))
            readPlainValue(value, *f->type, f->address(target), layers);
}

}  // namespace pavouk
