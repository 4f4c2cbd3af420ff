/*
 * Turns the JSON text of a scene or template into checked scene data in two passes. The first
 * reads the objects, checks field values against their component types and expands templates by
 * parsing their files recursively; references only get a marker character there. The second runs
 * if nothing has failed: it gives every object its path and replaces the marked references. A Job
 * holds one file's errors and object count, while the parser keeps the template cache and the
 * stack of files waiting for a template. Errors are collected, so one run can report several, and
 * they go to the log when the job ends.
 */
#include "scene/scene_parser.h"

#include <algorithm>
#include <unordered_map>

#include "core/content.h"
#include "core/json_file.h"
#include "core/layers.h"
#include "core/log.h"
#include "core/text.h"
#include "core/type_info.h"
#include "scene/field_reader.h"

namespace pavouk {

using nlohmann::json;

namespace {

// Marks a reference written in the file being parsed; resolved once the whole tree is known.
constexpr char kUnresolved = '\x01';
// Marks a template's own reference inside an instance: relative to the instance's root.
constexpr char kInstance = '\x02';

// An empty side adds no slash: "" and "Player" give "Player", "Player" and "Gun" give
// "Player/Gun".
std::string joinPath(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + "/" + b;
}

// Calls `visit(ref, type, where)` on every reference value (string) inside a field value of `type`,
// records and lists included; `where` is the JSON path below the field ("/steps/1/target").
template <class Visit>
void forEachRef(json& value, const FieldType& type, const Visit& visit, const std::string& where = {}) {
    // Only strings are visited, so a null reference is passed over. The visitor gets the value
    // itself and may rewrite it in place, which is how both rebasing and resolving work.
    if (type.kind == FieldKind::ObjectRef || type.kind == FieldKind::ComponentRef) {
        if (value.is_string()) visit(value, type, where);
    } else if (type.kind == FieldKind::List && value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            forEachRef(value[i], *type.element, visit, cat(where, "/", static_cast<long long>(i)));
    } else if (type.kind == FieldKind::Record && value.is_object()) {
        for (auto& [key, v] : value.items())
            if (const RecordFieldInfo* f = type.record->findField(key))
                forEachRef(v, *f->type, visit, cat(where, "/", key));
    }
}

// A label must not look like a path or an index, so that "Object#label" reads one way only.
bool validLabel(const std::string& label) {
    // "2" is refused because "Lamp#2" already means an index; "2b" is a valid label.
    return !label.empty() && label.find_first_of("#/") == std::string::npos &&
           !std::all_of(label.begin(), label.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

template <class Visit>
void forEachComponentDesc(std::vector<ObjectDesc>& objects, const Visit& visit) {
    for (auto& o : objects) {
        for (auto& c : o.components) visit(o, c);
        forEachComponentDesc(o.children, visit);
    }
}

// Fills in each object's path and counts how often it occurs. Two siblings called "Box" under
// "Room" both get "Room/Box", with a count of 2; that is allowed until a reference written in the
// file names this path, which resolveOne() then reports as ambiguous.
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
    // With `from` "Lamp" and the marker as `to`, "Lamp/Bulb#2" becomes the marker followed by
    // "/Bulb#2", and "Lamp" alone becomes just the marker.
    forEachComponentDesc(objects, [&](ObjectDesc&, ComponentDesc& c) {
        for (auto& [name, value] : c.fields.items()) {
            const FieldInfo* f = c.type->findField(name);
            if (!f) continue;
            forEachRef(value, *f->type, [&](json& ref, const FieldType& type, const std::string&) {
                const std::string written = ref.get<std::string>();
                if (!written.empty() && (written[0] == kUnresolved || written[0] == kInstance))
                    return;  // resolved later
                std::string s = written, selector;
                if (type.kind == FieldKind::ComponentRef) {
                    // The selector is set aside for the comparison and put back afterwards;
                    // "Lamp#0" would otherwise neither equal "Lamp" nor start with "Lamp/".
                    const ComponentRefParts parts = splitComponentRef(written);
                    s = std::string(parts.path);
                    if (parts.hasSelector) selector = cat("#", parts.selector);
                }
                // The prefix is tested with its slash, so that "Lamp2/Bulb" is not taken for
                // something below "Lamp".
                if (s == from)
                    ref = to + selector;
                else if (s.rfind(from + "/", 0) == 0)
                    ref = to + s.substr(from.size()) + selector;
            });
        }
    });
}

std::size_t countObjects(const std::vector<ObjectDesc>& objects) {
    std::size_t n = objects.size();
    for (const auto& o : objects) n += countObjects(o.children);
    return n;
}

void clearInstanceRoots(std::vector<ObjectDesc>& objects) {
    for (auto& o : objects) {
        o.instanceRoot = false;
        clearInstanceRoots(o.children);
    }
}

}  // namespace

// The reading of one file. A nested template gets a Job of its own, with separate errors and a
// separate object count; what jobs share (limits, template cache, template stack) lives in
// `parser`.
struct SceneParser::Job {
    SceneParser& parser;
    std::string file;
    // When set, references in the file are read as relative to its single root object.
    bool isTemplate;
    std::vector<std::string> errors;
    std::size_t objects = 0;  // made so far, template contents included
    // Once set, readObject() turns down every further object at its first line, so an oversized
    // file is not expanded any more.
    bool tooMany = false;

    // Counts `n` more objects; past the limit, says which template chain made them and stops the file.
    bool addObjects(std::size_t n, const std::string& jp, const std::string& templatePath) {
        objects += n;
        // Reaching the limit exactly is allowed: with a limit of 100 and 98 objects so far, a
        // template of 2 passes and one of 3 does not.
        if (objects <= parser.limits_.maxObjects) return true;
        std::string chain;
        // The stack lists the waiting files from the outermost inwards. This job's own file is on
        // it only while one of its templates is being parsed, so it is added separately: scene A
        // using B, which uses C, reads "A -> B -> C".
        for (const auto& f : parser.templateStack_) chain += f + " -> ";
        chain += file;
        if (!templatePath.empty()) chain += " -> " + templatePath;
        error(templatePath.empty() ? jp : jp + "/template",
              cat("more than ", static_cast<long long>(parser.limits_.maxObjects), " objects (", chain,
                  "); a file and the templates it uses may make at most that many"));
        tooMany = true;
        return false;
    }

    // Records an error without stopping the job. Errors past the limit are dropped, but the
    // earlier ones remain in the list, so failed() stays true.
    void error(const std::string& jsonPath, const std::string& what) {
        if (static_cast<int>(errors.size()) < parser.limits_.maxErrors)
            // Keys, names and values in the message come from the file: keep them to one line.
            errors.push_back(
                escapeText(cat("SCENE: ", file, ": ", jsonPath.empty() ? "/" : jsonPath, ": ", what)));
    }
    bool failed() const { return !errors.empty(); }

    bool readVec3(const json& v, const std::string& jp, Vec3& out) {
        // `out` is written only when all three numbers pass; a bad value leaves the earlier one in
        // place and fails the file through the recorded error.
        if (!v.is_array() || v.size() != 3 || !std::all_of(v.begin(), v.end(), fitsFloat)) {
            error(jp, cat("expected [x, y, z], got ", describeJson(v)));
            return false;
        }
        out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
        return true;
    }

    // Without a known type there is nothing to check the fields against, so such a component is
    // dropped at once. Other faults are only recorded and reading goes on, so that a single run
    // can show several of them.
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
        // File and JSON path stay with the component when its template is used elsewhere, so later
        // messages can tell where it was written.
        c.file = file;
        c.jsonPath = jp;
        c.fields = json::object();
        for (const auto& [key, value] : j.items()) {
            // "type", "label" and "enabled" describe the component itself, whatever its type, so
            // they are taken out before the remaining keys are looked up as fields.
            if (key == "type") continue;
            if (key == "label") {
                if (!value.is_string() || !validLabel(value.get<std::string>()))
                    error(jp + "/label",
                          cat("expected a label (a text without \"#\" or \"/\", not a number), got ",
                              describeJson(value)));
                else
                    c.label = value.get<std::string>();
                continue;
            }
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

    // Checks one value and stores it, both for a component as written and for an override. The
    // check works on a copy, because references in it get their marker on the way; the component
    // changes only after the whole value has passed.
    void setField(ComponentDesc& c, const std::string& key, const json& value, const std::string& jp) {
        const FieldInfo* f = c.type->findField(key);
        if (!f) return error(jp, cat(c.type->name, " has no field \"", key, "\""));
        json v = value;
        FieldCheckContext ctx;
        ctx.layers = &parser.layers_;
        ctx.content = &parser.content_;
        // The object referred to may stand further down in the file and not be read yet. So every
        // path is accepted here and only marked: "Player/Gun" becomes the marker followed by
        // "Player/Gun". Whether it exists is decided in resolveRefs().
        ctx.resolvePath = [](const std::string& written, std::string& absolute, std::string&) {
            absolute = kUnresolved + written;
            return true;
        };
        FieldProblem problem;
        if (!checkFieldValue(v, *f->type, ctx, problem)) return error(jp + problem.where, problem.message);
        c.fields[key] = std::move(v);  // a record replaces the whole value, also in an override
    }

    // Fills `obj` in layers: the template's root first, then the object's own keys, then the
    // overrides. False means that the caller must drop the object (a limit, a wrong shape or a
    // failed template); faults in single keys are only recorded and still return true.
    bool readObject(const json& j, const std::string& jp, int depth, ObjectDesc& obj) {
        if (tooMany) return false;
        // Roots have depth 0, so a limit of 3 lets four levels through. A template starts at 0
        // again in its own job; instantiateTemplate() bounds how far templates nest.
        if (depth > parser.limits_.maxObjectDepth) {
            error(jp, cat("objects nested deeper than ", parser.limits_.maxObjectDepth));
            return false;
        }
        if (!j.is_object()) {
            error(jp, cat("expected an object, got ", describeJson(j)));
            return false;
        }
        // The name of a plain object that gives none; an instance takes its template root's name
        // instead.
        obj.name = "Object";
        if (auto t = j.find("template"); t != j.end()) {
            if (!t->is_string()) {
                error(jp + "/template", "expected a template's content path");
                return false;
            }
            // This replaces `obj` as a whole, so it has to run before any key of the instance is
            // applied, wherever "template" stands in the file.
            if (!instantiateTemplate(t->get<std::string>(), jp, obj)) return false;
            // The contents count again for every instance, also when the template comes from the
            // cache: a root with 4 objects below it adds 5 each time.
            if (!addObjects(1 + countObjects(obj.children), jp, t->get<std::string>())) return false;
        } else if (!addObjects(1, jp, {})) {
            return false;
        }
        // "template" and "overrides" are known keys without a branch in the loop: the first has
        // been handled above, the second waits until the loop is over.
        static const char* const kKeys[] = {"name",     "tag",      "layer",    "active",
                                            "position", "rotation", "scale",    "components",
                                            "children", "template", "overrides"};
        // The JSON library hands out keys sorted by name, not in file order ("children" comes
        // before "name"), so no branch may rely on another having run.
        for (const auto& [key, value] : j.items()) {
            const std::string kp = jp + "/" + key;
            if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys)) {
                error(kp, cat("unknown key \"", key,
                              "\" (an object has name, tag, layer, active, position, rotation, "
                              "scale, components, children, template, overrides)"));
            } else if (key == "name") {
                // The slash separates path parts: a top-level object called "A/B" would have the
                // same path as a child "B" of "A".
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
                // The file writes a quaternion as x, y, z, w while the constructor takes w first,
                // so [0, 0, 0, 1] is no rotation. Everything else goes to readVec3(), which
                // accepts three Euler angles and reports the rest.
                if (value.is_array() && value.size() == 4 &&
                    std::all_of(value.begin(), value.end(), fitsFloat))
                    obj.rotation = glm::normalize(Quat(value[3].get<float>(), value[0].get<float>(),
                                                       value[1].get<float>(), value[2].get<float>()));
                else if (Vec3 e; readVec3(value, kp, e))
                    obj.rotation = eulerToQuat(e);
            } else if (key == "components") {
                if (!value.is_array()) {
                    error(kp, "expected a list of components");
                    continue;
                }
                // Components written in an instance go behind those of its template, so an index
                // such as "Light#0" that already named a template component still names the same
                // one.
                for (std::size_t i = 0; i < value.size(); ++i)
                    readComponent(value[i], cat(kp, "/", static_cast<long long>(i)), obj);
            } else if (key == "children") {
                if (!value.is_array()) {
                    error(kp, "expected a list of objects");
                    continue;
                }
                // A child that cannot be read is left out, but its siblings are still read, so
                // their errors are reported in the same run.
                for (std::size_t i = 0; i < value.size(); ++i) {
                    ObjectDesc child;
                    if (readObject(value[i], cat(kp, "/", static_cast<long long>(i)), depth + 1, child))
                        obj.children.push_back(std::move(child));
                }
            }
        }
        // Applied to the finished object, so an override also finds components and children that
        // the instance itself has added.
        if (auto o = j.find("overrides"); o != j.end()) {
            if (!j.contains("template"))
                error(jp + "/overrides", "only a template instance has overrides");
            else
                applyOverrides(*o, jp + "/overrides", obj);
        }
        // Has to wait until the template's components and the instance's own are together, because
        // a clash can arise between the two.
        checkLabels(obj, jp);
        return true;
    }

    // A label names one component of its object; a second one would make references ambiguous.
    void checkLabels(const ObjectDesc& obj, const std::string& jp) {
        for (std::size_t i = 0; i < obj.components.size(); ++i) {
            const ComponentDesc& c = obj.components[i];
            if (c.label.empty()) continue;
            // Each component is compared with those before it and stops at the first match, so
            // three components with the same label give two errors.
            for (std::size_t k = 0; k < i; ++k) {
                if (obj.components[k].label != c.label) continue;
                // A JSON path only makes sense within the file it came from, and error() puts this
                // job's file in front. For a component of another file the message points to the
                // object instead.
                error(c.file == file ? c.jsonPath + "/label" : jp,
                      cat("two components of this object are labelled \"", c.label,
                          "\" (expected labels that differ)"));
                break;
            }
        }
    }

    // A component of an override: "Type" (the first of that type), "Type#N" (the N-th of exactly that
    // type, from 0) or "#label".
    ComponentDesc* findOverridden(ObjectDesc& target, const std::string& key, std::string& why) {
        // The pointer returned leads into the target's component list and holds only until that
        // list changes.
        const ComponentRefParts parts = splitComponentRef(key);
        if (parts.hasSelector && parts.path.empty()) {
            for (auto& c : target.components)
                if (c.label == parts.selector) return &c;
            why = cat("has no component labelled \"", parts.selector, "\"");
            return nullptr;
        }
        // Stays 0 without a selector, so "Light" and "Light#0" mean the same component.
        long long wanted = 0;
        // A type together with a label, as in "Light#left", is refused; a label is written alone.
        if (parts.hasSelector && (!parts.isIndex() || !parseInt(parts.selector, wanted))) {
            why = cat("has no component \"", key,
                      "\" (expected \"<Type>\", \"<Type>#<index>\" or \"#<label>\")");
            return nullptr;
        }
        long long seen = 0;
        // `seen` advances only on components of the wanted type. For "Light#1" in the list Mesh,
        // Light, Light it is 0 at the first Light and 1 at the second, which is returned. After a
        // miss it holds how many there are, for the message.
        for (auto& c : target.components)
            if (c.type->name == parts.path && seen++ == wanted) return &c;
        why = parts.hasSelector ? cat("has ", seen, " ", parts.path, ", so there is no #", parts.selector)
                                : cat("has no ", parts.path);
        return nullptr;
    }

    // Replaces `obj` with a copy of the template's tree and turns the references inside it into
    // ones relative to the instance, to be filled in by resolveOne() once the instance's path is
    // known.
    bool instantiateTemplate(const std::string& path, const std::string& jp, ObjectDesc& obj) {
        auto& stack = parser.templateStack_;
        // The stack holds only files that are waiting for a template, so the current one is
        // compared separately. If A uses B and B uses A, the job for B finds A on the stack.
        if (std::find(stack.begin(), stack.end(), path) != stack.end() || path == file) {
            error(jp + "/template", cat("template \"", path, "\" contains itself"));
            return false;
        }
        // With a limit of 3, a scene can go three templates deep; the fourth is refused.
        if (static_cast<int>(stack.size()) >= parser.limits_.maxObjectDepth) {
            error(jp + "/template", "templates nested too deeply");
            return false;
        }
        // On the stack only during the nested parse, so using the same template twice side by side
        // does not count as a cycle.
        stack.push_back(file);
        std::optional<SceneData> t = parser.parseTemplate(path);
        stack.pop_back();
        // The cause is already in the log, since a nested parse writes its errors before
        // returning, while this job's own errors wait until its end.
        if (!t) {
            error(jp + "/template", cat("template \"", path, "\" could not be loaded (see above)"));
            return false;
        }
        // A template that parsed without errors has exactly one root, so front() exists.
        obj = std::move(t->roots.front());
        // The template's references start at its root's name; mark them so that they follow the
        // instance wherever it ends up.
        std::vector<ObjectDesc> self{std::move(obj)};
        // Must run before the instance's "name" key is applied: the references still start with
        // the root's name from the template, and that is the prefix being replaced.
        rebaseRefs(self, self[0].name, std::string(1, kInstance));
        obj = std::move(self[0]);
        // If a nested root kept its flag, walkResolving() would fill in that root's path where
        // this instance's path is meant.
        clearInstanceRoots(obj.children);  // their references now belong to this instance
        obj.instanceRoot = true;
        return true;
    }

    // Each fault skips just the entry it concerns, and the remaining overrides are still tried.
    void applyOverrides(const json& o, const std::string& jp, ObjectDesc& obj) {
        if (!o.is_object()) return error(jp, "expected {\"<path>\": {\"<Type>\": {<field>: <value>}}}");
        for (const auto& [path, byType] : o.items()) {
            const std::string pp = jp + "/" + path;
            ObjectDesc* target = &obj;
            std::string_view rest = path;
            // Follows the path one name at a time: "Arm/Hand" looks for "Arm" among the instance's
            // children, then for "Hand" among Arm's. An empty path skips the loop and means the
            // instance's root.
            while (!rest.empty() && target) {
                const auto slash = rest.find('/');
                const std::string_view part = rest.substr(0, slash);
                ObjectDesc* next = nullptr;
                // The search runs through to the end, so among children of the same name the last
                // one is taken.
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
                std::string why;
                ComponentDesc* it = findOverridden(*target, typeName, why);
                if (!it) {
                    error(tp, cat("the template's object \"", path, "\" ", why));
                    continue;
                }
                if (!fields.is_object()) {
                    error(tp, "expected {<field>: <value>}");
                    continue;
                }
                // References in these values get this file's marker in setField(), so they are
                // paths within this file, while the template's own references stay relative to the
                // instance.
                for (const auto& [key, value] : fields.items()) {
                    // A value for "enabled" that is not a boolean goes on to setField() and is
                    // treated like any other field name.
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
        // The paths of the whole tree have to be known before the first lookup, because a
        // reference may point to an object further down.
        std::unordered_map<std::string, int> counts;
        assignPaths(roots, "", counts);
        walkResolving(roots, roots, counts, "");
    }

    void walkResolving(std::vector<ObjectDesc>& objects, std::vector<ObjectDesc>& roots,
                       const std::unordered_map<std::string, int>& counts, const std::string& instance) {
        for (auto& o : objects) {
            // An instance root sets the base path for everything below it, until a deeper instance
            // root replaces it. Objects the instance adds are inside this range too, but their
            // references carry the other marker and do not use the base.
            const std::string here = o.instanceRoot ? o.path : instance;
            for (auto& c : o.components) {
                for (auto& [name, value] : c.fields.items()) {
                    const FieldInfo* f = c.type->findField(name);
                    if (!f) continue;
                    forEachRef(value, *f->type,
                               [&](json& ref, const FieldType& type, const std::string& where) {
                                   resolveRef(ref, type, roots, counts, here, o.path,
                                              c.jsonPath + "/" + name + where);
                               });
                }
            }
            walkResolving(o.children, roots, counts, here);
        }
    }

    // A component reference keeps its "#<label or index>" (checked when objects are made); "#x" alone
    // names the referring component's own object.
    void resolveRef(json& ref, const FieldType& type, std::vector<ObjectDesc>& roots,
                    const std::unordered_map<std::string, int>& counts, const std::string& instance,
                    const std::string& self, const std::string& jp) {
        if (type.kind != FieldKind::ComponentRef) return resolveOne(ref, roots, counts, instance, jp);
        const std::string written = ref.get<std::string>();
        const ComponentRefParts parts = splitComponentRef(written);
        if (!parts.hasSelector) return resolveOne(ref, roots, counts, instance, jp);
        const std::string selector(parts.selector);
        // The length test finds a marker followed directly by the selector: for "#left" that is 1
        // + 1 + 4 = 6 characters, and on the object "Player" the result is "Player#left". The
        // first character matters too, because a template's marker before "#left" means the
        // instance's root, not this object.
        if (written.size() == 2 + selector.size() && written[0] == kUnresolved) {  // "#x": this object
            ref = cat(self, "#", selector);
            return;
        }
        // The path is resolved without its selector, since the counts know only object paths; the
        // selector is then put back.
        json path = std::string(parts.path);
        resolveOne(path, roots, counts, instance, jp);
        ref = path.is_null() ? json(nullptr) : json(cat(path.get<std::string>(), "#", selector));
    }

    void resolveOne(json& ref, std::vector<ObjectDesc>& roots,
                    const std::unordered_map<std::string, int>& counts, const std::string& instance,
                    const std::string& jp) {
        // Replaces one reference with its final path. A string without a marker is left as it is.
        std::string s = ref.get<std::string>();
        if (s.empty()) return;
        if (s[0] == kInstance) {  // a template's own reference, relative to its instance's root
            // For an instance at "Room/Lamp2", the marker followed by "/Bulb" becomes
            // "Room/Lamp2/Bulb". There is no lookup here, because the reference was checked when
            // the template itself was parsed.
            ref = instance + s.substr(1);
            return;
        }
        if (s[0] != kUnresolved) return;
        s.erase(0, 1);
        std::string absolute = s;
        // In a template with the root "Lamp", "Bulb" becomes "Lamp/Bulb", and both "" and "." mean
        // the root itself.
        if (isTemplate)
            absolute = s.empty() || s == "." ? roots.front().name : joinPath(roots.front().name, s);
        // Only a scene gets here with an empty path: it has no single root to fall back on, so the
        // reference becomes null.
        if (absolute.empty()) {
            ref = nullptr;
            return;
        }
        // The messages quote the path as written in the file, without the root's name that a
        // template puts in front.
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
    // Hands out a copy, because every instance changes names, fields and references in its own
    // tree. Only successes are kept, so a broken template is read and reported again at each use.
    if (auto it = templates_.find(file); it != templates_.end()) return *it->second;
    auto text = content_.readText(file, log_, limits_.maxFileBytes);
    if (!text) return std::nullopt;
    auto data = parse(file, *text, true);
    if (data) templates_.emplace(std::string(file), std::make_shared<const SceneData>(*data));
    return data;
}

// Takes the scene's text from the caller, but templates it names are still read through the
// content.
std::optional<SceneData> SceneParser::parseSceneText(std::string_view file, std::string_view text) {
    return parse(file, text, false);
}

// Unlike parseTemplate(), this neither looks into the template cache nor adds to it.
std::optional<SceneData> SceneParser::parseTemplateText(std::string_view file, std::string_view text) {
    return parse(file, text, true);
}

std::optional<SceneData> SceneParser::parse(std::string_view file, std::string_view text, bool isTemplate) {
    Job job{*this, std::string(file), isTemplate, {}};
    // Text handed in directly has not been through the limited readText(), so its size is checked
    // here before any parsing.
    if (text.size() > limits_.maxFileBytes) {
        log_.error("SCENE: ", escapeText(file), ": the file is ", static_cast<long long>(text.size()),
                   " bytes, over the limit of ", static_cast<long long>(limits_.maxFileBytes));
        return std::nullopt;
    }
    std::optional<json> parsed =
        parseJson(text, "SCENE", file, log_, {limits_.maxFileBytes, limits_.maxJsonDepth});
    if (!parsed) return std::nullopt;
    json& root = *parsed;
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
            // One bad object does not end the list. After the object limit is passed, the
            // remaining ones are refused at once without further errors.
            for (std::size_t i = 0; i < objects->size(); ++i) {
                ObjectDesc obj;
                if (job.readObject((*objects)[i], cat("/objects/", static_cast<long long>(i)), 0, obj))
                    data.roots.push_back(std::move(obj));
            }
        }
    }
    // Skipped after an error, because objects left out of the tree would make good references to
    // them look dangling, and a template might have no root for resolveOne() to use.
    if (!job.failed()) job.resolveRefs(data.roots);
    // Asked a second time because resolving can add errors of its own.
    if (job.failed()) {
        for (const auto& e : job.errors) log_.error(e);
        return std::nullopt;
    }
    return data;
}

}  // namespace pavouk
