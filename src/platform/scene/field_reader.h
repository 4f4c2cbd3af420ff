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

/// What is wrong with a field's value: where below the field (a JSON path such as "/tags/1", "" for
/// the value itself) and the message ("expected a text, got 3").
struct FieldProblem {
    std::string where;
    std::string message;
};

/// A short description of a JSON value for messages: "\"abc\"", "3", "a list of 2", "an object".
std::string describeJson(const nlohmann::json& value);
/// A number a float field can hold: finite, and within a float's range (beyond it, a double would
/// turn into infinity on the way in).
bool fitsFloat(const nlohmann::json& value);

/// A component reference as written: an object path, optionally followed by "#<label>" or "#<index>"
/// (what follows the last '#'). "#seek" alone names the referring component's own object.
struct ComponentRefParts {
    std::string_view path;
    std::string_view selector;  ///< without the '#'
    bool hasSelector = false;
    [[nodiscard]] bool isIndex() const;  ///< the selector is a whole number (0-based index)
};
ComponentRefParts splitComponentRef(std::string_view written);

/// What the checker needs besides the value: layer names and content files.
struct FieldCheckContext {
    const LayerTable* layers = nullptr;
    const Content* content = nullptr;  ///< null: asset and template paths are not checked for files
    /// Turns a reference path as written into an absolute scene path; returns false (and sets the
    /// reason) when it cannot be resolved. Null: paths are kept as written. A component reference is
    /// passed whole, with its "#<label or index>".
    std::function<bool(const std::string& written, std::string& absolute, std::string& why)> resolvePath;
};

/// Checks `value` against a field type (records and lists all the way down); on failure returns false
/// and says where and what was wanted. Object and component references are rewritten in place to
/// absolute paths. A record is a JSON object of its fields; missing ones keep their defaults.
bool checkFieldValue(nlohmann::json& value, const FieldType& type, const FieldCheckContext& ctx,
                     FieldProblem& problem);

/// Finds the object of an absolute scene path when objects are made.
using ObjectLookup = std::function<SceneObject*(const std::string& absolutePath)>;

/// Writes a checked value into a field. Returns false with `problem` set only when a component
/// reference finds no fitting component on its object: none of its type, an index past the end, an
/// unknown label, or a label on a component of another type.
bool readFieldValue(const nlohmann::json& value, const FieldType& type, void* field, const LayerTable& layers,
                    const ObjectLookup& lookup, FieldProblem& problem);

/// Fills the plain fields of a component that lives in no world (a scratch copy on a loading thread):
/// numbers, texts, vectors, enums, masks, asset and template paths, also inside records and lists;
/// references stay empty.
void readPlainFields(const ComponentDesc& desc, Component& target, const LayerTable& layers);

}  // namespace pavouk
