#include "scene/scene_parser.h"

#include <algorithm>
#include <unordered_map>

#include "core/content.h"
#include "core/layers.h"
#include "core/log.h"
#include "core/type_info.h"
#include "scene/field_reader.h"

namespace pavouk {

using nlohmann::json;

namespace {

// Marks a reference written in the file being parsed; resolved once the whole tree is known.
constexpr char kUnresolved = '\x01';
// Marks a template's own reference inside an instance: relative to the instance's root.
constexpr char kInstance = '\x02';

std::string joinPath(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + "/" + b;
}

std::string describeJson(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return v.get<bool>() ? "true" : "false";
        case json::value_t::string:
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

// Calls `visit` on every reference value (string) inside a field value of `type`.
template <class Visit>
void forEachRef(json& value, const FieldType& type, const Visit& visit) {
    if (type.kind == FieldKind::ObjectRef || type.kind == FieldKind::ComponentRef) {
        if (value.is_string()) visit(value);
    } else if (type.kind == FieldKind::List && value.is_array()) {
        for (auto& e : value) forEachRef(e, *type.element, visit);
    }
}

template <class Visit>
void forEachComponentDesc(std::vector<ObjectDesc>& objects, const Visit& visit) {
    for (auto& o : objects) {
        for (auto& c : o.components) visit(o, c);
        forEachComponentDesc(o.children, visit);
    }
}

void assignPaths(std::vector<ObjectDesc>& objects, const std::string& parent,
                 std::unordered_map<std::string, int>& counts) {
    for (auto& o : objects) {
        o.path = joinPath(parent, o.name);
        ++counts[o.path];
        assignPaths(o.children, o.path, counts);
    }
}

// Moves every reference of a template's tree from its own root to where the instance sits.
void rebaseRefs(std::vector<ObjectDesc>& objects, const std::string& from, const std::string& to) {
    forEachComponentDesc(objects, [&](ObjectDesc&, ComponentDesc& c) {
        for (auto& [name, value] : c.fields.items()) {
            const FieldInfo* f = c.type->findField(name);
            if (!f) continue;
            forEachRef(value, *f->type, [&](json& ref) {
                const std::string s = ref.get<std::string>();
                if (!s.empty() && (s[0] == kUnresolved || s[0] == kInstance)) return;  // resolved later
                if (s == from)
                    ref = to;
                else if (s.rfind(from + "/", 0) == 0)
                    ref = to + s.substr(from.size());
            });
        }
    });
}

void clearInstanceRoots(std::vector<ObjectDesc>& objects) {
    for (auto& o : objects) {
        o.instanceRoot = false;
        clearInstanceRoots(o.children);
    }
}

}  // namespace

struct SceneParser::Job {
    SceneParser& parser;
    std::string file;
    bool isTemplate;
    std::vector<std::string> errors;

    void error(const std::string& jsonPath, const std::string& what) {
        if (static_cast<int>(errors.size()) < parser.limits_.maxErrors)
            errors.push_back(cat("SCENE: ", file, ": ", jsonPath.empty() ? "/" : jsonPath, ": ", what));
    }
    bool failed() const { return !errors.empty(); }

    bool readVec3(const json& v, const std::string& jp, Vec3& out) {
        if (!v.is_array() || v.size() != 3 ||
            !std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_number(); })) {
            error(jp, cat("expected [x, y, z], got ", describeJson(v)));
            return false;
        }
        out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
        return true;
    }

    void readComponent(const json& j, const std::string& jp, ObjectDesc& obj) {
        if (!j.is_object()) return error(jp, cat("expected a component object, got ", describeJson(j)));
        auto typeIt = j.find("type");
        if (typeIt == j.end() || !typeIt->is_string())
            return error(jp + "/type", "expected the component's type name");
        const std::string typeName = typeIt->get<std::string>();
        const TypeInfo* type = parser.types_.find(typeName);
        if (!type) return error(jp + "/type", cat("unknown component type \"", typeName, "\""));
        ComponentDesc c;
        c.type = type;
        c.file = file;
        c.jsonPath = jp;
        c.fields = json::object();
        for (const auto& [key, value] : j.items()) {
            if (key == "type") continue;
            if (key == "enabled") {
                if (!value.is_boolean())
                    error(jp + "/enabled", "expected true or false");
                else
                    c.enabled = value.get<bool>();
                continue;
            }
            setField(c, key, value, jp + "/" + key);
        }
        obj.components.push_back(std::move(c));
    }

    void setField(ComponentDesc& c, const std::string& key, const json& value, const std::string& jp) {
        const FieldInfo* f = c.type->findField(key);
        if (!f) return error(jp, cat(c.type->name, " has no field \"", key, "\""));
        json v = value;
        FieldCheckContext ctx;
        ctx.layers = &parser.layers_;
        ctx.content = &parser.content_;
        ctx.resolvePath = [](const std::string& written, std::string& absolute, std::string&) {
            absolute = kUnresolved + written;
            return true;
        };
        std::string expected;
        if (!checkFieldValue(v, *f->type, ctx, expected))
            return error(jp, cat("expected ", expected, ", got ", describeJson(value)));
        c.fields[key] = std::move(v);
    }

    bool readObject(const json& j, const std::string& jp, int depth, ObjectDesc& obj) {
        if (depth > parser.limits_.maxObjectDepth) {
            error(jp, cat("objects nested deeper than ", parser.limits_.maxObjectDepth));
            return false;
        }
        if (!j.is_object()) {
            error(jp, cat("expected an object, got ", describeJson(j)));
            return false;
        }
        obj.name = "Object";
        if (auto t = j.find("template"); t != j.end()) {
            if (!t->is_string()) {
                error(jp + "/template", "expected a template's content path");
                return false;
            }
            if (!instantiateTemplate(t->get<std::string>(), jp, obj)) return false;
        }
        static const char* const kKeys[] = {"name",     "tag",      "layer",    "active",
                                            "position", "rotation", "scale",    "components",
                                            "children", "template", "overrides"};
        for (const auto& [key, value] : j.items()) {
            const std::string kp = jp + "/" + key;
            if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys)) {
                error(kp, cat("unknown key \"", key,
                              "\" (an object has name, tag, layer, active, position, rotation, "
                              "scale, components, children, template, overrides)"));
            } else if (key == "name") {
                if (!value.is_string())
                    error(kp, "expected a text");
                else if (value.get<std::string>().find('/') != std::string::npos)
                    error(kp, "a name cannot contain \"/\"");
                else
                    obj.name = value.get<std::string>();
            } else if (key == "tag") {
                if (!value.is_string())
                    error(kp, "expected a text");
                else
                    obj.tag = value.get<std::string>();
            } else if (key == "layer") {
                if (value.is_string() && parser.layers_.find(value.get<std::string>()) >= 0)
                    obj.layer = parser.layers_.find(value.get<std::string>());
                else if (value.is_number_integer() && value.get<int>() >= 0 && value.get<int>() < 32)
                    obj.layer = value.get<int>();
                else
                    error(kp, cat("expected a layer name or 0..31, got ", describeJson(value)));
            } else if (key == "active") {
                if (!value.is_boolean())
                    error(kp, "expected true or false");
                else
                    obj.active = value.get<bool>();
            } else if (key == "position") {
                readVec3(value, kp, obj.position);
            } else if (key == "scale") {
                readVec3(value, kp, obj.scale);
            } else if (key == "rotation") {
                if (value.is_array() && value.size() == 4 &&
                    std::all_of(value.begin(), value.end(), [](const json& e) { return e.is_number(); }))
                    obj.rotation = glm::normalize(Quat(value[3].get<float>(), value[0].get<float>(),
                                                       value[1].get<float>(), value[2].get<float>()));
                else if (Vec3 e; readVec3(value, kp, e))
                    obj.rotation = eulerToQuat(e);
            } else if (key == "components") {
                if (!value.is_array()) {
                    error(kp, "expected a list of components");
                    continue;
                }
                for (std::size_t i = 0; i < value.size(); ++i)
                    readComponent(value[i], cat(kp, "/", static_cast<long long>(i)), obj);
            } else if (key == "children") {
                if (!value.is_array()) {
                    error(kp, "expected a list of objects");
                    continue;
                }
                for (std::size_t i = 0; i < value.size(); ++i) {
                    ObjectDesc child;
                    if (readObject(value[i], cat(kp, "/", static_cast<long long>(i)), depth + 1, child))
                        obj.children.push_back(std::move(child));
                }
            }
        }
        if (auto o = j.find("overrides"); o != j.end()) {
            if (!j.contains("template"))
                error(jp + "/overrides", "only a template instance has overrides");
            else
                applyOverrides(*o, jp + "/overrides", obj);
        }
        return true;
    }

    bool instantiateTemplate(const std::string& path, const std::string& jp, ObjectDesc& obj) {
        auto& stack = parser.templateStack_;
        if (std::find(stack.begin(), stack.end(), path) != stack.end() || path == file) {
            error(jp + "/template", cat("template \"", path, "\" contains itself"));
            return false;
        }
        if (static_cast<int>(stack.size()) >= parser.limits_.maxObjectDepth) {
            error(jp + "/template", "templates nested too deeply");
            return false;
        }
        stack.push_back(file);
        std::optional<SceneData> t = parser.parseTemplate(path);
        stack.pop_back();
        if (!t) {
            error(jp + "/template", cat("template \"", path, "\" could not be loaded (see above)"));
            return false;
        }
        obj = std::move(t->roots.front());
        // The template's references start at its root's name; mark them so that they follow the
        // instance wherever it ends up.
        std::vector<ObjectDesc> self{std::move(obj)};
        rebaseRefs(self, self[0].name, std::string(1, kInstance));
        obj = std::move(self[0]);
        clearInstanceRoots(obj.children);  // their references now belong to this instance
        obj.instanceRoot = true;
        return true;
    }

    void applyOverrides(const json& o, const std::string& jp, ObjectDesc& obj) {
        if (!o.is_object()) return error(jp, "expected {\"<path>\": {\"<Type>\": {<field>: <value>}}}");
        for (const auto& [path, byType] : o.items()) {
            const std::string pp = jp + "/" + path;
            ObjectDesc* target = &obj;
            std::string_view rest = path;
            while (!rest.empty() && target) {
                const auto slash = rest.find('/');
                const std::string_view part = rest.substr(0, slash);
                ObjectDesc* next = nullptr;
                for (auto& c : target->children)
                    if (c.name == part) next = &c;
                target = next;
                rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
            }
            if (!target) {
                error(pp, cat("the template has no object \"", path, "\""));
                continue;
            }
            if (!byType.is_object()) {
                error(pp, "expected {\"<Type>\": {<field>: <value>}}");
                continue;
            }
            for (const auto& [typeName, fields] : byType.items()) {
                const std::string tp = pp + "/" + typeName;
                auto it = std::find_if(target->components.begin(), target->components.end(),
                                       [&](const ComponentDesc& c) { return c.type->name == typeName; });
                if (it == target->components.end()) {
                    error(tp, cat("the template's object \"", path, "\" has no ", typeName));
                    continue;
                }
                if (!fields.is_object()) {
                    error(tp, "expected {<field>: <value>}");
                    continue;
                }
                for (const auto& [key, value] : fields.items()) {
                    if (key == "enabled" && value.is_boolean())
                        it->enabled = value.get<bool>();
                    else
                        setField(*it, key, value, tp + "/" + key);
                }
            }
        }
    }

    // Second pass: every reference written in this file becomes an absolute path that must exist once.
    void resolveRefs(std::vector<ObjectDesc>& roots) {
        std::unordered_map<std::string, int> counts;
        assignPaths(roots, "", counts);
        walkResolving(roots, roots, counts, "");
    }

    void walkResolving(std::vector<ObjectDesc>& objects, std::vector<ObjectDesc>& roots,
                       const std::unordered_map<std::string, int>& counts, const std::string& instance) {
        for (auto& o : objects) {
            const std::string here = o.instanceRoot ? o.path : instance;
            for (auto& c : o.components) {
                for (auto& [name, value] : c.fields.items()) {
                    const FieldInfo* f = c.type->findField(name);
                    if (!f) continue;
                    forEachRef(value, *f->type, [&](json& ref) {
                        resolveOne(ref, roots, counts, here, c.jsonPath + "/" + name);
                    });
                }
            }
            walkResolving(o.children, roots, counts, here);
        }
    }

    void resolveOne(json& ref, std::vector<ObjectDesc>& roots,
                    const std::unordered_map<std::string, int>& counts, const std::string& instance,
                    const std::string& jp) {
        std::string s = ref.get<std::string>();
        if (s.empty()) return;
        if (s[0] == kInstance) {  // a template's own reference, relative to its instance's root
            ref = instance + s.substr(1);
            return;
        }
        if (s[0] != kUnresolved) return;
        s.erase(0, 1);
        std::string absolute = s;
        if (isTemplate)
            absolute = s.empty() || s == "." ? roots.front().name : joinPath(roots.front().name, s);
        if (absolute.empty()) {
            ref = nullptr;
            return;
        }
        const auto it = counts.find(absolute);
        if (it == counts.end())
            error(jp, cat("dangling reference: no object \"", s, "\" in this file"));
        else if (it->second > 1)
            error(jp, cat("ambiguous reference: ", static_cast<long long>(it->second),
                          " objects are called \"", s, "\""));
        ref = absolute;
    }
};

SceneParser::SceneParser(const TypeRegistry& types, const LayerTable& layers, const Content& content,
                         Log& log, ParseLimits limits)
    : types_(types), layers_(layers), content_(content), log_(log), limits_(limits) {}

SceneParser::~SceneParser() = default;

std::optional<SceneData> SceneParser::parseScene(std::string_view file) {
    auto text = content_.readText(file, log_, limits_.maxFileBytes);
    if (!text) return std::nullopt;
    return parse(file, *text, false);
}

std::optional<SceneData> SceneParser::parseTemplate(std::string_view file) {
    if (auto it = templates_.find(file); it != templates_.end()) return *it->second;
    auto text = content_.readText(file, log_, limits_.maxFileBytes);
    if (!text) return std::nullopt;
    auto data = parse(file, *text, true);
    if (data) templates_.emplace(std::string(file), std::make_shared<const SceneData>(*data));
    return data;
}

std::optional<SceneData> SceneParser::parseSceneText(std::string_view file, std::string_view text) {
    return parse(file, text, false);
}

std::optional<SceneData> SceneParser::parseTemplateText(std::string_view file, std::string_view text) {
    return parse(file, text, true);
}

std::optional<SceneData> SceneParser::parse(std::string_view file, std::string_view text, bool isTemplate) {
    Job job{*this, std::string(file), isTemplate, {}};
    if (text.size() > limits_.maxFileBytes) {
        log_.error("SCENE: ", file, ": the file is ", static_cast<long long>(text.size()),
                   " bytes, over the limit of ", static_cast<long long>(limits_.maxFileBytes));
        return std::nullopt;
    }
    bool tooDeep = false;
    json root;
    try {
        root = json::parse(text, [&](int depth, json::parse_event_t, json&) {
            if (depth > limits_.maxJsonDepth) tooDeep = true;
            return !tooDeep;
        });
    } catch (const json::parse_error& e) {
        log_.error("SCENE: ", file, ": not valid JSON at byte ", static_cast<long long>(e.byte), ": ",
                   e.what());
        return std::nullopt;
    }
    if (tooDeep) {
        log_.error("SCENE: ", file, ": nested deeper than ", limits_.maxJsonDepth, " levels");
        return std::nullopt;
    }
    SceneData data;
    data.file = std::string(file);
    if (!root.is_object()) {
        job.error("", cat("expected an object with \"", isTemplate ? "object" : "objects", "\""));
    } else if (isTemplate) {
        data.name = std::string(file);
        for (const auto& [key, v] : root.items())
            if (key != "object")
                job.error("/" + key, cat("unknown key \"", key, "\" (a template file has \"object\")"));
        auto it = root.find("object");
        ObjectDesc obj;
        if (it == root.end())
            job.error("/object", "missing: a template file holds one \"object\"");
        else if (job.readObject(*it, "/object", 0, obj))
            data.roots.push_back(std::move(obj));
    } else {
        for (const auto& [key, v] : root.items())
            if (key != "scene" && key != "objects")
                job.error("/" + key,
                          cat("unknown key \"", key, "\" (a scene file has \"scene\" and \"objects\")"));
        if (auto it = root.find("scene"); it != root.end() && it->is_string())
            data.name = it->get<std::string>();
        else
            job.error("/scene", "expected the scene's name");
        auto objects = root.find("objects");
        if (objects == root.end() || !objects->is_array()) {
            job.error("/objects", "expected a list of objects");
        } else {
            for (std::size_t i = 0; i < objects->size(); ++i) {
                ObjectDesc obj;
                if (job.readObject((*objects)[i], cat("/objects/", static_cast<long long>(i)), 0, obj))
                    data.roots.push_back(std::move(obj));
            }
        }
    }
    if (!job.failed()) job.resolveRefs(data.roots);
    if (job.failed()) {
        for (const auto& e : job.errors) log_.error(e);
        return std::nullopt;
    }
    return data;
}

}  // namespace pavouk
