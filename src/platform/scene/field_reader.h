#pragma once
// Reading component field values from scene JSON, by field type. Checking happens at parse time
// (on any thread); reading happens when objects are made, resolving references to live objects.

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/type_info.h"

namespace pavouk {

class Component;
class LayerTable;
class Content;
class SceneObject;
struct ComponentDesc;

/// What the checker needs besides the value: layer names and content files.
struct FieldCheckContext {
    const LayerTable* layers = nullptr;
    const Content* content = nullptr;  ///< null: asset and template paths are not checked for files
    /// Turns a reference path as written into an absolute scene path; returns false (and sets the
    /// reason) when it cannot be resolved. Null: paths are kept as written.
    std::function<bool(const std::string& written, std::string& absolute, std::string& why)> resolvePath;
};

/// Checks `value` against a field type; on failure returns false and sets `expected` to what was wanted.
/// Object and component references are rewritten in place to absolute paths.
bool checkFieldValue(nlohmann::json& value, const FieldType& type, const FieldCheckContext& ctx,
                     std::string& expected);

/// Finds the object of an absolute scene path when objects are made.
using ObjectLookup = std::function<SceneObject*(const std::string& absolutePath)>;

/// Writes a checked value into a field. Returns false with `why` set only when a component reference
/// finds no fitting component on its object.
bool readFieldValue(const nlohmann::json& value, const FieldType& type, void* field, const LayerTable& layers,
                    const ObjectLookup& lookup, std::string& why);

/// Fills the plain fields of a component that lives in no world (a scratch copy on a loading thread):
/// numbers, texts, vectors, enums, masks, asset and template paths; references stay empty.
void readPlainFields(const ComponentDesc& desc, Component& target, const LayerTable& layers);

}  // namespace pavouk
