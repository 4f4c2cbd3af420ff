/*
 * Looks stored handles up in their world at each use, so a reference to a destroyed object reads
 * as null; debug builds report a dereference of one.
 */
#include "core/refs.h"

#include <string>

#include "core/assert.h"
#include "core/world.h"

namespace pavouk {

ObjectRef::ObjectRef(SceneObject* object) {
    if (object) {
        world_ = &object->world();
        handle_ = object->handle();
    }
}

SceneObject* ObjectRef::get() const {
    return world_ ? world_->get(handle_) : nullptr;
}

SceneObject* ObjectRef::present() const {
    SceneObject* target = get();
#ifndef NDEBUG
    if (!target) detail::missingReferenceTarget("an object reference whose object is gone or was never set");
#endif
    return target;
}

namespace detail {
void missingReferenceTarget(const char* what) {
    contractFailed("reference target present", std::string("dereferenced ") + what);
}
}  // namespace detail

Component* resolveComponent(const ObjectRef& ref, ComponentId id, std::uint32_t& hint) {
    SceneObject* o = ref.get();
    // With no object the hint stays as it was; otherwise findComponent tries it first and updates
    // it after a search.
    return o ? o->findComponent(id, hint) : nullptr;
}

}  // namespace pavouk
