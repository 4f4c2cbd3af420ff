/*
 * Walks a parsed scene's object tree depth first, parents before children, to count objects or to
 * hand components of one type to a callback with their object's world matrix. The matrix is built
 * on the way down and not stored, so each visit computes it anew.
 */
#include "scene/scene_data.h"

#include "core/type_info.h"

namespace pavouk {

namespace {
void visitTree(const std::vector<ObjectDesc>& objects, const Mat4& parent, std::string_view typeName,
               const std::function<void(const ObjectDesc&, const ComponentDesc&, const Mat4&)>& visit) {
    for (const auto& o : objects) {
        // A child at x 1 under a root at x 5 with scale 2 lands at 5 + 2 * 1 = 7.
        const Mat4 world = parent * glm::translate(Mat4(1), o.position) * glm::mat4_cast(o.rotation) *
                           glm::scale(Mat4(1), o.scale);
        for (const auto& c : o.components)
            if (c.type->name == typeName) visit(o, c, world);
        visitTree(o.children, world, typeName, visit);
    }
}
std::size_t count(const std::vector<ObjectDesc>& objects) {
    std::size_t n = objects.size();
    for (const auto& o : objects) n += count(o.children);
    return n;
}
}  // namespace

void SceneData::forEachComponent(
    std::string_view typeName,
    const std::function<void(const ObjectDesc&, const ComponentDesc&, const Mat4&)>& visit) const {
    visitTree(roots, Mat4(1), typeName, visit);
}

std::size_t SceneData::objectCount() const {
    return count(roots);
}

}  // namespace pavouk
