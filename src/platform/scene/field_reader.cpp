#include "scene/field_reader.h"

#include <cmath>
#include <limits>

#include "core/component.h"
#include "core/content.h"
#include "core/layers.h"
#include "core/math.h"
#include "core/text.h"
#include "scene/scene_data.h"

namespace pavouk {

using nlohmann::json;

namespace {

bool isNumberArray(const json& v, std::size_t n) {
    if (!v.is_array() || v.size() != n) return false;
    for (const auto& e : v)
        if (!e.is_number() || !std::isfinite(e.get<double>())) return false;
    return true;
}

bool isFinite(const json& v) {
    return v.is_number() && std::isfinite(v.get<double>());
}

}  // namespace

bool checkFieldValue(json& value, const FieldType& type, const FieldCheckContext& ctx,
                     std::string& expected) {
    switch (type.kind) {
        case FieldKind::Bool:
            expected = "true or false";
            return value.is_boolean();
        case FieldKind::Int:
            expected = "a whole number";
            if (value.is_number_integer()) {
                const auto i = value.get<long long>();
                return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max();
            }
            return false;
        case FieldKind::Float:
            expected = "a number";
            return isFinite(value);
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
            expected = "a path of object names or null";
            if (value.is_null()) return true;
            if (!value.is_string()) return false;
            if (!ctx.resolvePath) return true;
            std::string absolute, why;
            if (!ctx.resolvePath(value.get<std::string>(), absolute, why)) {
                expected = cat("an object that exists (", why, ")");
                return false;
            }
            value = absolute;
            return true;
        }
        case FieldKind::AssetRef:
        case FieldKind::TemplateRef: {
            expected = "a content path or \"\"";
            if (!value.is_string()) return false;
            const std::string path = value.get<std::string>();
            if (path.empty() || !ctx.content) return true;
            if (!ctx.content->resolve(path)) {
                expected = cat("a file under content/ (\"", path, "\" is missing)");
                return false;
            }
            return true;
        }
        case FieldKind::LayerMask: {
            expected = "a list of layer names or a whole-number mask";
            if (value.is_number_unsigned() && value.get<unsigned long long>() <= 0xFFFFFFFFull) return true;
            if (!value.is_array()) return false;
            for (const auto& e : value) {
                if (!e.is_string() || !ctx.layers || ctx.layers->find(e.get<std::string>()) < 0) {
                    expected = "a list of known layer names";
                    return false;
                }
            }
            return true;
        }
        case FieldKind::List: {
            expected = "a list";
            if (!value.is_array()) return false;
            for (std::size_t i = 0; i < value.size(); ++i) {
                std::string inner;
                if (!checkFieldValue(value[i], *type.element, ctx, inner)) {
                    expected = cat("a list whose item ", static_cast<long long>(i), " is ", inner);
                    return false;
                }
            }
            return true;
        }
    }
    return false;
}

namespace {

Vec3 vec3(const json& v) {
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

// Values of every kind that needs no live object.
bool readPlain(const json& value, const FieldType& type, void* field, const LayerTable& layers) {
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
                for (const auto& e : value) mask.bits |= 1u << layers.find(e.get<std::string>());
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

bool readFieldValue(const json& value, const FieldType& type, void* field, const LayerTable& layers,
                    const ObjectLookup& lookup, std::string& why) {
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
            SceneObject* o = lookup(value.get<std::string>());
            Component* c = o ? type.pickComponent(*o) : nullptr;
            if (!c) {
                why = cat("\"", value.get<std::string>(), "\" has no ", type.targetTypeName);
                return false;
            }
            type.setComponent(field, c);
            return true;
        }
        case FieldKind::List: {
            type.listResize(field, value.size());
            for (std::size_t i = 0; i < value.size(); ++i)
                if (!readFieldValue(value[i], *type.element, type.listAt(field, i), layers, lookup, why))
                    return false;
            return true;
        }
        default:
            return readPlain(value, type, field, layers);
    }
}

void readPlainFields(const ComponentDesc& desc, Component& target, const LayerTable& layers) {
    for (const auto& [name, value] : desc.fields.items()) {
        const FieldInfo* f = desc.type->findField(name);
        if (!f) continue;
        if (f->type->kind == FieldKind::List) {
            if (f->type->element->kind == FieldKind::ObjectRef ||
                f->type->element->kind == FieldKind::ComponentRef)
                continue;
            void* list = f->address(target);
            f->type->listResize(list, value.size());
            for (std::size_t i = 0; i < value.size(); ++i)
                readPlain(value[i], *f->type->element, f->type->listAt(list, i), layers);
            continue;
        }
        readPlain(value, *f->type, f->address(target), layers);
    }
}

}  // namespace pavouk
