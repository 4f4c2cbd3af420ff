#include "core/refs.h"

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

Component* resolveComponent(const ObjectRef& ref, ComponentId id, std::uint32_t& hint) {
    SceneObject* o = ref.get();
    return o ? o->findComponent(id, hint) : nullptr;
}

}  // namespace pavouk
