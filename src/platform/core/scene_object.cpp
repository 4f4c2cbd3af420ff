/*
 * Implements one node of the scene tree: its active state, its place among parents and children,
 * component lookup and message delivery. The world is told about activation and parent changes,
 * and it creates the components. Whether a node is active in the hierarchy is cached and passed
 * down from parent to child, and delivery reads that cache to decide whether a message goes
 * anywhere. Messages reach components by operation name, and the count of successful calls tells
 * the sender whether anyone handled them.
 */
#include "core/scene_object.h"

#include <algorithm>

#include "core/assert.h"
#include "core/world.h"

namespace pavouk {

SceneObject::SceneObject(World& world, ObjectHandle handle, std::string name)
    : world_(world), handle_(handle), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::setLayer(int layer) {
    PAVOUK_ASSERT(layer >= 0 && layer < 32, "layers are 0..31");
    layer_ = layer;
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_.onActiveChanged(*this);
}

void SceneObject::refreshActiveInHierarchy(bool parentActive, std::vector<SceneObject*>& changed) {
    // A prototype is held inactive, and so is everything below it, whatever the children's own
    // flags say.
    const bool now = parentActive && activeSelf_ && !prototype_;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        // Flips are only collected here, so the caller can act on them once it has the list.
        changed.push_back(this);
    }
    for (SceneObject* c : children_) c->refreshActiveInHierarchy(now, changed);
}

// Walks one name per level, so "arm/hand" looks for a child "arm" and then its child "hand". The
// first child with a matching name wins, without backtracking to a later namesake. An empty path
// gives this object.
SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* o = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (SceneObject* c : o->children_)
            if (c->name_ == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        o = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(o);
}

bool SceneObject::isDescendantOf(const SceneObject& other) const {
    for (const SceneObject* p = parent_; p; p = p->parent_)
        if (p == &other) return true;
    return false;
}

SceneObject& SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

void SceneObject::setParent(SceneObject* parent, bool keepWorld) {
    if (parent == parent_) return;
    PAVOUK_ASSERT(parent != this && (!parent || !parent->isDescendantOf(*this)),
                  "a parent cannot be its own child");
    PAVOUK_ASSERT(!parent || &parent->world_ == &world_, "objects of two worlds cannot be joined");
    // The world pose must be read before the links change, because afterwards it would be computed
    // through the new parent.
    const Vec3 pos = transform_.position();
    const Quat rot = transform_.rotation();
    const Vec3 scale = transform_.lossyScale();
    // Runs while parent_ still names the old parent.
    world_.unlinkForReparent(*this);
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
    world_.linkAfterReparent(*this);
    transform_.markDirty();
    if (keepWorld) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
        Vec3 ps = parent ? parent->transform_.lossyScale() : Vec3(1);
        // Dividing by the parent's size keeps the world scale: 3 under a parent of 2 becomes 1.5,
        // and under -2 becomes -1.5. The lower bound avoids dividing by zero; a zero parent axis
        // has sign 0, so the local scale there is 0.
        transform_.setLocalScale(scale / glm::max(glm::abs(ps), Vec3(1e-6f)) * glm::sign(ps));
    }
    // The new parent may be active where the old one was not, so the cached state has to be worked
    // out again.
    world_.onActiveChanged(*this);
}

Component& SceneObject::addComponent(const TypeInfo& type) {
    return world_.addComponentNow(*this, type);
}

Component* SceneObject::findComponent(ComponentId id) const {
    std::uint32_t hint = 0;
    return findComponent(id, hint);
}

Component* SceneObject::findComponent(ComponentId id, std::uint32_t& hint) const {
    // The hint is only a guess, since components may have moved; it counts only if the id at that
    // place matches.
    if (hint < components_.size() && components_[hint]->id() == id)
        return components_[hint]->destroying_ ? nullptr : components_[hint].get();
    for (std::size_t i = 0; i < components_.size(); ++i) {
        const Component& c = *components_[i];
        if (c.id() != id) continue;
        hint = static_cast<std::uint32_t>(i);
        return c.destroying_ ? nullptr : components_[i].get();
    }
    return nullptr;
}

int SceneObject::deliverTo(Name operation, const Arg& arg) {
    int handled = 0;
    // Index loop: a handler may add components to this object.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // Points at the component itself, so it does not depend on where components_ keeps its
        // storage if the list grows during the call.
        Component* c = components_[i].get();
        const Operation* op = c->type().findOperation(operation);
        if (!op) continue;
        if (op->call(*c, arg))
            ++handled;
        else
            world_.log().error("CORE: operation \"", operation.str(), "\" of ", c->type().name, " on '",
                               name_, "' wants ", op->argTypeName.empty() ? "no argument" : op->argTypeName,
                               " and could not take the one sent");
    }
    return handled;
}

void SceneObject::deliverDown(Name operation, const Arg& arg, int& handled) {
    if (!activeInHierarchy_) return;
    handled += deliverTo(operation, arg);
    // Each child tests its own active state, so an inactive child cuts off its whole branch.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->deliverDown(operation, arg, handled);
}

bool SceneObject::deliver(Name operation, const Arg& arg, Delivery delivery, Receiver receiver) {
    int handled = 0;
    if (activeInHierarchy_) {
        switch (delivery) {
            case Delivery::Object:
                handled = deliverTo(operation, arg);
                break;
            case Delivery::Upwards:
                for (SceneObject* o = this; o; o = o->parent_) handled += o->deliverTo(operation, arg);
                break;
            case Delivery::Broadcast:
                deliverDown(operation, arg, handled);
                break;
        }
    }
    // An inactive target also ends with no handler, so a required message to it is logged as an
    // error.
    if (handled == 0 && receiver == Receiver::Required)
        world_.log().error("CORE: message \"", operation.str(), "\" sent to '", name_, "' has no receiver");
    return handled > 0;
}

}  // namespace pavouk
