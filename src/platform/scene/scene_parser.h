#pragma once
// Parses and checks scene and template files into SceneData. One parser per thread: it reads only
// the type registry, the layer names and content files, and logs through the thread-safe log.
//
// Object keys: "name", "tag", "layer" (name or 0..31), "active", "position" [x,y,z], "rotation"
// (Euler degrees [x,y,z] or quaternion [x,y,z,w]), "scale", "components" (a list of {"type": ...,
// "enabled": ..., "label": ..., <field>: <value>}), "children", and for a template instance "template"
// (content path) with "overrides": {"<path inside the template, \"\" for its root>": {"<Type>" or
// "<Type>#<N>" or "#<label>": {<field>: <value>}}}; an overridden record field is replaced whole.
// A scene file is {"scene": "<name>", "objects": [...]}; a template file is {"object": {...}}.
// References to objects are paths of names: in a scene from its top ("Player/Main Camera"), in a
// template from its root ("" is the root itself, "Arm/Hand" a descendant). A component reference is
// such a path with an optional "#<index among the fitting components>" or "#<label>"; "#<label>"
// alone names the referring component's own object.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scene/scene_data.h"

namespace pavouk {

class TypeRegistry;
class LayerTable;
class Content;
class Log;

struct ParseLimits {
    std::size_t maxFileBytes = 16u << 20;  ///< a larger file is refused unread
    int maxJsonDepth = 128;                ///< nesting of JSON arrays and objects
    int maxObjectDepth = 48;               ///< nesting of objects (children, templates inside templates)
    int maxErrors = 20;                    ///< stop collecting after this many
    /// Objects one file may make, counting every object its templates bring in: a level has a few
    /// thousand; templates that copy one another can multiply into millions and exhaust memory.
    std::size_t maxObjects = 100000;
};

class SceneParser {
public:
    SceneParser(const TypeRegistry& types, const LayerTable& layers, const Content& content, Log& log,
                ParseLimits limits = {});
    ~SceneParser();

    /// A scene file by content path. Nothing when it is missing or bad (each problem logged with the
    /// file, the JSON path and what was expected).
    std::optional<SceneData> parseScene(std::string_view file);
    /// A template file by content path; cached, so repeated instances parse once.
    std::optional<SceneData> parseTemplate(std::string_view file);
    /// Scene text that did not come from a file (tests, tools); `file` names it in messages.
    std::optional<SceneData> parseSceneText(std::string_view file, std::string_view text);
    std::optional<SceneData> parseTemplateText(std::string_view file, std::string_view text);

private:
    struct Job;
    std::optional<SceneData> parse(std::string_view file, std::string_view text, bool isTemplate);

    const TypeRegistry& types_;
    const LayerTable& layers_;
    const Content& content_;
    Log& log_;
    ParseLimits limits_;
    std::map<std::string, std::shared_ptr<const SceneData>, std::less<>> templates_;
    std::vector<std::string> templateStack_;  // instance chain, to refuse a template that contains itself
};

}  // namespace pavouk
