/*
 * Runs a scene as a tree of objects held in numbered slots, reached from outside through handles
 * that stop resolving once the object is freed. Building is split in two: the construct functions
 * only link data together, and activation then runs the hooks through setLive, which also decides
 * who is in the update lists. step drives each frame over that state: time, services, pending
 * starts, updates, delayed calls, routines, late updates and finally destruction. Destroy requests
 * are queued and carried out near the end of the frame, so pointers taken during updates hold
 * until then. Code that can run hooks while walking a list uses indices, swapped-out batches or
 * nulled entries, because a hook may change that list.
 */
#include "core/world.h"

#include <algorithm>
#include <exception>

#include "core/assert.h"

namespace pavouk {

namespace {
// A runaway chain of delayed calls (a repeating call at a tiny rate after a long stall) is cut off
// with a loud error instead of hanging the frame.
constexpr int kMaxDelayedCallsPerFrame = 10000;
// Physics never runs more steps in one frame than the clamped frame time allows, plus one.
constexpr float kFixedStepSlack = 1e-5f;

// Parents come before their children in out. destroyNow runs its hooks in this order, and freeTree
// walks it backwards to free children first.
void collectTree(SceneObject& root, std::vector<SceneObject*>& out) {
    out.push_back(&root);
    for (SceneObject* c : root.children()) collectTree(*c, out);
}
}  // namespace

World::World(Log& log, std::uint64_t seed) : log_(log), random_(seed) {}

World::~World() {
    inDestructor_ = true;
    // Scene objects go first, with their hooks, while the services they talk to still exist.
    while (!roots_.empty()) destroyNow(*roots_.back());
    // Prototypes are never activated, so they are freed without hooks. Each is taken off
    // prototypes_ here because freeTree does not touch that list.
    while (!prototypes_.empty()) {
        SceneObject* p = prototypes_.back();
        prototypes_.pop_back();
        freeTree(*p);
    }
    for (auto& r : routines_)
        if (r->handle) r->handle.destroy();
    routines_.clear();
    // These are raw pointers into the objects services_ owns, so they are dropped before the
    // owners go.
    frameServices_.clear();
    while (!services_.empty()) services_.pop_back();  // last added, first gone
}

// ---------------------------------------------------------------- objects

ObjectHandle World::allocateSlot() {
    // Takes the most recently freed slot if there is one, otherwise grows slots_ and generations_
    // together so that one index serves both.
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        generations_.push_back(0);
    }
    // The generation rises here and again in freeTree. A new slot hands out generation 1, freeing
    // makes it 2 and reuse gives 3, so a handle holding 1 never matches the later object.
    return {index, ++generations_[index]};
}

SceneObject* World::get(ObjectHandle handle) const {
    // The index is checked before generations_ is read. An object that is only queued for
    // destruction still resolves; it stops doing so when freeTree raises the generation.
    if (handle.isNull() || handle.index >= slots_.size() || generations_[handle.index] != handle.generation)
        return nullptr;
    return slots_[handle.index].get();
}

// Links the object into its parent's children or into roots_, never both, and runs no hooks. The
// caller must go on to activate it, discard it or make it a prototype.
SceneObject& World::constructObject(std::string name, SceneObject* parent) {
    const ObjectHandle h = allocateSlot();
    slots_[h.index] = std::make_unique<SceneObject>(*this, h, std::move(name));
    SceneObject& o = *slots_[h.index];
    ++liveObjects_;
    o.parent_ = parent;
    if (parent) {
        parent->children_.push_back(&o);
        o.prototype_ = false;
    } else {
        roots_.push_back(&o);
    }
    return o;
}

Component& World::constructComponent(SceneObject& object, const TypeInfo& type) {
    PAVOUK_ASSERT(type.create, "abstract component types cannot be created");
    std::unique_ptr<Component> c = type.create();
    c->object_ = &object;
    c->type_ = &type;
    // Ids start at 1 and are not reused within a world, so 0 is free to mean "the object itself"
    // in TimedDestroy, and an id alone identifies a component in delayed calls and routines.
    c->id_ = nextComponentId_++;
    object.components_.push_back(std::move(c));
    return *object.components_.back();
}

SceneObject& World::createObject(std::string name, SceneObject* parent) {
    SceneObject& o = constructObject(std::move(name), parent);
    activateConstructed(o);
    return o;
}

// On an active object awake and onEnable run before this returns, while start waits in the queue.
// On an inactive object nothing runs until onActiveChanged finds it active.
Component& World::addComponentNow(SceneObject& object, const TypeInfo& type) {
    Component& c = constructComponent(object, type);
    if (object.activeInHierarchy_) {
        // Set before the hook so awake cannot be run a second time from inside itself, and because
        // setLive refuses components that have not awoken.
        c.awoken_ = true;
        c.awake();
        setLive(c, true);
    }
    return c;
}

// First pass of a clone: builds the objects and components and records original-to-copy pairs.
// Component fields are left for constructClone, since a field may refer to something later in the
// tree that has no copy yet.
void World::cloneInto(const SceneObject& src, SceneObject& dst,
                      std::unordered_map<const SceneObject*, SceneObject*>& objects,
                      std::unordered_map<const Component*, Component*>& components) {
    objects[&src] = &dst;
    dst.tag_ = src.tag_;
    dst.layer_ = src.layer_;
    dst.activeSelf_ = src.activeSelf_;
    dst.transform_.localPosition_ = src.transform_.localPosition_;
    dst.transform_.localRotation_ = src.transform_.localRotation_;
    dst.transform_.localScale_ = src.transform_.localScale_;
    // The local values were written directly into the members, so the transform has to be marked
    // as changed by hand.
    dst.transform_.dirty_ = true;
    for (const auto& c : src.components_) {
        if (c->destroying_) continue;
        Component& copy = constructComponent(dst, c->type());
        copy.enabled_ = c->enabled_;
        copy.label_ = c->label_;
        components[c.get()] = &copy;
    }
    for (const SceneObject* child : src.children_) {
        // A child already asked to be destroyed is left out, although it still exists until the
        // end of the frame.
        if (child->destroying_) continue;
        cloneInto(*child, constructObject(child->name_, &dst), objects, components);
    }
}

namespace {
// Redirects references that point into the cloned tree. A reference that is not in the maps is
// left alone, so a link to an object outside the tree stays shared by original and copy.
void remapField(void* field, const FieldType& type,
                const std::unordered_map<const SceneObject*, SceneObject*>& objects,
                const std::unordered_map<const Component*, Component*>& components) {
    switch (type.kind) {
        case FieldKind::ObjectRef: {
            auto& ref = *static_cast<ObjectRef*>(field);
            if (auto it = objects.find(ref.get()); it != objects.end()) ref = ObjectRef(it->second);
            break;
        }
        case FieldKind::ComponentRef:
            if (auto it = components.find(type.getComponent(field)); it != components.end())
                type.setComponent(field, it->second);
            break;
        case FieldKind::List:
            // Only elements that can hold a reference, directly or nested, are worth visiting; a
            // long list of plain numbers is skipped whole.
            if (type.element->kind == FieldKind::ObjectRef || type.element->kind == FieldKind::ComponentRef ||
                type.element->kind == FieldKind::List || type.element->kind == FieldKind::Record)
                for (std::size_t i = 0, n = type.listSize(field); i < n; ++i)
                    remapField(type.listAt(field, i), *type.element, objects, components);
            break;
        case FieldKind::Record:
            for (const RecordFieldInfo& f : type.record->fields)
                remapField(f.address(field), *f.type, objects, components);
            break;
        default:
            break;
    }
}
}  // namespace

SceneObject& World::constructClone(const SceneObject& original, SceneObject* parent) {
    std::unordered_map<const SceneObject*, SceneObject*> objects;
    std::unordered_map<const Component*, Component*> components;
    SceneObject& root = constructObject(original.name_, parent);
    cloneInto(original, root, objects, components);
    // Second pass, when both maps are complete. If A refers to its child B, copying the field
    // leaves A's copy pointing at B, and the remap then turns that into B's copy. Hence copy
    // first, remap second.
    for (const auto& [from, to] : components) {
        for (const FieldInfo& f : from->type().fields) {
            void* dst = f.address(*to);
            f.type->copy(dst, f.address(const_cast<Component&>(*from)));
            remapField(dst, *f.type, objects, components);
        }
    }
    return root;
}

SceneObject& World::instantiate(const SceneObject& original, SceneObject* parent) {
    SceneObject& copy = constructClone(original, parent);
    activateConstructed(copy);
    return copy;
}

SceneObject& World::instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                                SceneObject* parent) {
    SceneObject& copy = constructClone(original, parent);
    // Placed before activation so awake and onEnable already see the final position and rotation.
    copy.transform().setPositionAndRotation(position, rotation);
    activateConstructed(copy);
    return copy;
}

void World::activateConstructed(SceneObject& root) {
    onActiveChanged(root);
}

void World::discardConstructed(SceneObject& root) {
    // freeTree does not edit the list the root hangs in, so the root must leave it first.
    unlink(root);
    freeTree(root);
}

void World::makePrototype(SceneObject& root) {
    // Activation would have run hooks and filled the frame lists, which a prototype must stay out
    // of.
    PAVOUK_ASSERT(!root.parent_ && !root.activeInHierarchy_,
                  "only a constructed root can become a prototype");
    root.prototype_ = true;
    std::erase(roots_, &root);
    prototypes_.push_back(&root);
}

void World::unlinkForReparent(SceneObject& object) {
    unlink(object);
}

// Covers only the move to the top level. For an object with a parent this does nothing, so the
// entry in the parent's children_ is the caller's job.
void World::linkAfterReparent(SceneObject& object) {
    if (!object.parent_) roots_.push_back(&object);
}

// An object hangs in exactly one of three lists, and parent_ is tested first to pick it. Erasing
// keeps the order of the remaining siblings, which is the scene order the searches follow.
void World::unlink(SceneObject& object) {
    if (object.parent_)
        std::erase(object.parent_->children_, &object);
    else if (object.prototype_)
        std::erase(prototypes_, &object);
    else
        std::erase(roots_, &object);
    object.parent_ = nullptr;
}

// The mark goes on the root, whichever object of the tree is passed in, and is stored once even if
// asked for repeatedly.
void World::keepAcrossLoads(SceneObject& object) {
    SceneObject& root = object.root();
    if (!keptAcrossLoads(root)) kept_.push_back(root.handle());
}

// Compares the object's own handle, so a child of a kept root reads as not kept. Pass the root.
bool World::keptAcrossLoads(const SceneObject& object) const {
    return std::find(kept_.begin(), kept_.end(), object.handle()) != kept_.end();
}

// ---------------------------------------------------------------- activation and hooks

void World::onActiveChanged(SceneObject& object) {
    // A prototype root is never refreshed, which keeps its whole tree inactive whatever its own
    // active flag says.
    if (object.prototype_ && !object.parent_) return;
    const bool parentActive = object.parent_ ? object.parent_->activeInHierarchy_ : true;
    // Objects whose state changed are gathered before any hook runs. The loop then reads each
    // object's current state, as an earlier hook may have switched it again.
    std::vector<SceneObject*> changed;
    object.refreshActiveInHierarchy(parentActive, changed);
    for (SceneObject* o : changed) {
        if (o->activeInHierarchy_) {
            // Index loop: a creation hook may add components to its own object.
            for (std::size_t i = 0; i < o->components_.size() && o->activeInHierarchy_; ++i) {
                Component& c = *o->components_[i];
                if (c.destroying_) continue;
                // awake runs once in a component's life, at the first activation of its object,
                // even if the component itself is disabled.
                if (!c.awoken_) {
                    c.awoken_ = true;
                    c.awake();
                }
                setLive(c, true);
            }
        } else {
            // Deactivating an object ends its routines for good. Disabling a single component does
            // not, and neither one cancels delayed calls.
            stopRoutinesOfObject(*o);
            for (std::size_t i = 0; i < o->components_.size(); ++i) setLive(*o->components_[i], false);
        }
    }
}

void World::onComponentEnabledChanged(Component& c) {
    // Passing true is right for disabling too: setLive combines it with enabled_, so a component
    // just switched off comes out as not live.
    setLive(c, true);
}

// The one gate for onEnable and onDisable. wanted can only hold a component back; to be live it
// must also be enabled, awoken, not being destroyed and on an active object.
void World::setLive(Component& c, bool wanted) {
    const bool live = wanted && c.enabled_ && c.awoken_ && !c.destroying_ && c.object_->activeInHierarchy_;
    if (live == c.live_) return;
    // Stored before the hooks so that a nested call from inside onEnable or onDisable compares
    // against the new state and does not repeat the hook.
    c.live_ = live;
    if (live) {
        // A component that has not started stays out of the frame lists, so update cannot precede
        // start; runPendingStarts lets it join. startQueued_ keeps it from being queued twice when
        // it is toggled before then.
        if (!c.started_) {
            if (!c.startQueued_) {
                c.startQueued_ = true;
                startQueue_.emplace_back(c.object_->handle(), c.id_);
            }
        } else {
            joinFrameLists(c);
        }
        c.onEnable();
    } else {
        leaveFrameLists(c);
        c.onDisable();
    }
}

// A slot below zero means "not in the list", otherwise it is the component's index there. The
// check makes a second join harmless.
void World::joinFrameLists(Component& c) {
    if (c.type_->hasUpdate && c.updateSlot_ < 0) {
        c.updateSlot_ = static_cast<int>(updateList_.size());
        updateList_.push_back(&c);
    }
    if (c.type_->hasLateUpdate && c.lateSlot_ < 0) {
        c.lateSlot_ = static_cast<int>(lateList_.size());
        lateList_.push_back(&c);
    }
}

void World::leaveFrameLists(Component& c) {
    if (c.updateSlot_ >= 0) {
        // The entry is nulled, not erased, because step may be walking this list by index right
        // now. compactList closes the gap after the walk.
        updateList_[c.updateSlot_] = nullptr;
        c.updateSlot_ = -1;
        updateListDirty_ = true;
    }
    if (c.lateSlot_ >= 0) {
        lateList_[c.lateSlot_] = nullptr;
        c.lateSlot_ = -1;
        lateListDirty_ = true;
    }
}

// Closes the gaps in place and keeps the order: [A, null, B] becomes [A, B] and B's slot goes from
// 2 to 1. Writing never overtakes reading, since out grows at most once per entry read. It must
// not run during a walk of the same list.
void World::compactList(std::vector<Component*>& list, bool late) {
    std::size_t out = 0;
    for (Component* c : list) {
        if (!c) continue;
        (late ? c->lateSlot_ : c->updateSlot_) = static_cast<int>(out);
        list[out++] = c;
    }
    list.resize(out);
}

void World::runPendingStarts() {
    while (!startQueue_.empty()) {
        std::vector<std::pair<ObjectHandle, ComponentId>> batch;
        // Swapped out because start may enable or create components that queue more starts. The
        // outer loop picks those up in the same frame, before any update.
        batch.swap(startQueue_);
        for (const auto& [h, id] : batch) {
            SceneObject* o = get(h);
            Component* c = o ? o->findComponent(id) : nullptr;
            if (!c) continue;
            // Cleared before the live check, so a component disabled while waiting can queue again
            // when it is next enabled.
            c->startQueued_ = false;
            if (!c->live_ || c->started_) continue;
            c->started_ = true;
            c->start();
            // start may have disabled its own component, which then must not enter the lists.
            if (c->live_) joinFrameLists(*c);
        }
    }
}

void World::setApplicationPaused(bool paused) {
    forEachObject([&](SceneObject& o) {
        for (std::size_t i = 0; i < o.components_.size(); ++i)
            if (o.components_[i]->live_) o.components_[i]->onApplicationPause(paused);
    });
}

void World::deliverSceneLoaded() {
    forEachObject([&](SceneObject& o) {
        for (std::size_t i = 0; i < o.components_.size(); ++i)
            if (o.components_[i]->live_) o.components_[i]->onSceneLoaded();
    });
}

// ---------------------------------------------------------------- finding

void World::forEachObject(const std::function<void(SceneObject&)>& visit) const {
    // Pushing in reverse makes the stack pop in scene order: for roots A and B with C under A, the
    // visits go A, C, B. Children are read after the visit, so those added by it are seen too.
    // visit must not free objects at once, since the stack holds plain pointers.
    std::vector<SceneObject*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        visit(*o);
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
    }
}

SceneObject* World::findWithTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    visitActive([&](SceneObject& o) {
        if (o.tag_ == tag) found = &o;
        return found != nullptr;
    });
    return found;
}

std::vector<SceneObject*> World::findObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    visitActive([&](SceneObject& o) {
        if (o.tag_ == tag) out.push_back(&o);
        return false;
    });
    return out;
}

// "A/B/C" looks for active roots named "A" and asks each for "B/C". Several roots may share the
// name, so the search moves on when one has no active match; it never falls back to a plain name
// search.
SceneObject* World::find(std::string_view nameOrPath) const {
    if (const auto slash = nameOrPath.find('/'); slash != std::string_view::npos) {
        const std::string_view first = nameOrPath.substr(0, slash);
        for (SceneObject* r : roots_)
            if (r->activeInHierarchy_ && r->name_ == first) {
                SceneObject* o = r->find(nameOrPath.substr(slash + 1));
                if (o && o->activeInHierarchy_) return o;
            }
        return nullptr;
    }
    SceneObject* found = nullptr;
    visitActive([&](SceneObject& o) {
        if (o.name_ == nameOrPath) found = &o;
        return found != nullptr;
    });
    return found;
}

// ---------------------------------------------------------------- destruction

void World::destroy(SceneObject& object, float delay) {
    if (object.destroying_) return;
    if (delay > 0) {
        // A timed request does not mark the object, so it can still be destroyed sooner. The entry
        // then finds no object for its handle and is dropped.
        timedDestroy_.push_back({object.handle(), 0, time_.time + delay});
        return;
    }
    // Marking at once makes further destroy calls on this object no-ops. It still exists and keeps
    // running until processDestruction.
    object.destroying_ = true;
    pendingDestroy_.push_back(object.handle());
}

void World::destroy(Component& component, float delay) {
    if (component.destroying_) return;
    if (delay > 0) {
        timedDestroy_.push_back({component.object().handle(), component.id(), time_.time + delay});
        return;
    }
    // Components are not marked here, so one may be queued twice; the second entry no longer finds
    // the id and is skipped.
    pendingComponentDestroy_.emplace_back(component.object().handle(), component.id());
}

void World::processDestruction() {
    if (!timedDestroy_.empty()) {
        std::vector<TimedDestroy> due;
        std::erase_if(timedDestroy_, [&](const TimedDestroy& t) {
            // Being due exactly now counts. A delay of 2 asked for at time 10 is due at 12 and
            // goes in the first frame whose game time reaches 12.
            if (t.due > time_.time) return false;
            due.push_back(t);
            return true;
        });
        for (const TimedDestroy& t : due) {
            SceneObject* o = get(t.object);
            if (!o) continue;
            if (t.component == 0)
                destroy(*o);
            else if (Component* c = o->findComponent(t.component))
                destroy(*c);
        }
    }
    // Destroy hooks may ask for more destruction. Each round works on swapped-out batches, and the
    // loop goes on until a round adds nothing.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        std::vector<std::pair<ObjectHandle, ComponentId>> comps;
        comps.swap(pendingComponentDestroy_);
        for (const auto& [h, id] : comps)
            if (SceneObject* o = get(h))
                if (Component* c = o->findComponent(id)) destroyComponentNow(*c);
        std::vector<ObjectHandle> objects;
        objects.swap(pendingDestroy_);
        for (ObjectHandle h : objects)
            if (SceneObject* o = get(h)) destroyNow(*o);
    }
}

// Order matters: onDisable first, then onDestroy, then the routines, and only then is the
// component freed. One that never awoke gets no onDestroy. The reference is dead on return.
void World::destroyComponentNow(Component& c) {
    if (c.destroying_) return;
    setLive(c, false);
    c.destroying_ = true;
    if (c.awoken_) c.onDestroy();
    stopRoutines(c);
    SceneObject& o = c.object();
    std::erase_if(o.components_, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

// Works in whole-tree passes: everything is disabled before the first onDestroy, and nothing is
// freed until the last one has run. A destroy hook can therefore still reach the other objects of
// its tree.
void World::destroyNow(SceneObject& root) {
    std::vector<SceneObject*> tree;
    collectTree(root, tree);
    for (SceneObject* o : tree) {
        o->destroying_ = true;
        stopRoutinesOfObject(*o);
        for (std::size_t i = 0; i < o->components_.size(); ++i) setLive(*o->components_[i], false);
    }
    for (SceneObject* o : tree)
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            c.destroying_ = true;
            if (c.awoken_) c.onDestroy();
        }
    for (SceneObject* o : tree) stopRoutinesOfObject(*o);  // started by a destroy hook
    unlink(root);
    std::erase(kept_, root.handle());
    freeTree(root);
}

void World::freeTree(SceneObject& object) {
    std::vector<SceneObject*> tree;
    collectTree(object, tree);
    // The frame lists hold plain pointers, so every component leaves them before its memory goes.
    for (SceneObject* o : tree)
        for (auto& c : o->components_) leaveFrameLists(*c);
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        const ObjectHandle h = (*it)->handle();
        ++generations_[h.index];  // handles to it read as missing from now on
        freeSlots_.push_back(h.index);
        --liveObjects_;
        ++destroyedObjects_;
        slots_[h.index].reset();
    }
}

void World::unloadScene(const std::vector<SceneObject*>& spare) {
    // Collected first because destroyNow erases from roots_, which would upset a walk over it.
    std::vector<SceneObject*> doomed;
    for (SceneObject* r : roots_)
        if (!keptAcrossLoads(*r) && std::find(spare.begin(), spare.end(), r) == spare.end())
            doomed.push_back(r);
    for (SceneObject* r : doomed)
        if (get(r->handle()) == r) destroyNow(*r);
}

void World::setSceneIdentity(std::string name, int buildIndex) {
    sceneName_ = std::move(name);
    sceneBuildIndex_ = buildIndex;
}

void World::atEndOfFrame(std::function<void()> action) {
    endOfFrame_.push_back(std::move(action));
}

// ---------------------------------------------------------------- delayed calls

// The delayed calls are a heap with the earliest (by due time, then by order of asking) at the
// front: a horde's repeating calls come due every frame, and taking each off the front of a sorted
// list moved the whole list.
bool World::laterInvocation(const Invocation& a, const Invocation& b) {
    // The standard heap puts the greatest element in front, so "greater" here means earlier. Of
    // two calls due at 5.0, the one with seq 3 runs before the one with seq 4.
    return b.due < a.due || (a.due == b.due && b.seq < a.seq);
}

void World::invoke(Component& c, Name op, float delay, float rate) {
    // Checking the name now gives an error while the caller is still at hand, and lets
    // runDelayedCalls use the operation it looks up without testing it.
    if (!c.type().findOperation(op)) {
        log_.error("CORE: delayed call \"", op.str(), "\" is not an operation of ", c.type().name, " (on '",
                   c.object().name(), "')");
        return;
    }
    // A negative delay counts as zero. A rate of zero or less means the call does not repeat.
    invocations_.push_back(Invocation{c.object().handle(), c.id(), op, time_.time + std::max(delay, 0.0f),
                                      rate, nextInvokeSeq_++});
    std::push_heap(invocations_.begin(), invocations_.end(), laterInvocation);
}

void World::cancelInvoke(const Component& c, Name op) {
    const auto removed = std::erase_if(invocations_, [&](const Invocation& i) {
        return i.component == c.id() && (op.isNull() || i.op == op);
    });
    // Erasing from the middle breaks the heap order, so the heap is rebuilt, but only when
    // something was removed.
    if (removed) std::make_heap(invocations_.begin(), invocations_.end(), laterInvocation);
}

bool World::isInvoking(const Component& c, Name op) const {
    return std::any_of(invocations_.begin(), invocations_.end(), [&](const Invocation& i) {
        return i.component == c.id() && (op.isNull() || i.op == op);
    });
}

void World::runDelayedCalls() {
    // Needed even though game time stands still at scale 0: a call asked for with no delay is
    // already due.
    if (time_.timeScale == 0) return;  // the game stands
    int calls = 0;
    while (!invocations_.empty() && invocations_.front().due <= time_.time) {
        std::pop_heap(invocations_.begin(), invocations_.end(), laterInvocation);
        // Copied out, since both the repeat below and the operation itself may add to invocations_
        // and move its storage.
        const Invocation inv = invocations_.back();
        invocations_.pop_back();
        SceneObject* o = get(inv.object);
        Component* c = o ? o->findComponent(inv.component) : nullptr;
        if (!c) continue;  // its component is gone: dropped without a word
        if (inv.rate > 0) {
            const float step = inv.rate;
            // Queued before the call so the operation can cancel its own repeat. Counting from
            // inv.due avoids drift: due 1.0 at rate 0.5, run at 1.2, gives a delay of 0.3 and so
            // 1.5 next. When far behind, the delay clamps to zero: due 1.0 at rate 0.1, run at
            // 2.0, repeats once more at 2.0 and then at 2.1.
            invoke(*c, inv.op, inv.due + step - time_.time, step);
        }
        const Operation* op = c->type().findOperation(inv.op);
        op->call(*c, Arg());
        if (++calls >= kMaxDelayedCallsPerFrame) {
            log_.error("CORE: more than ", kMaxDelayedCallsPerFrame,
                       " delayed calls in one frame; the rest wait for the next frame (last: \"",
                       inv.op.str(), "\" on '", o->name(), "')");
            break;
        }
    }
}

// ---------------------------------------------------------------- routines

RoutineId World::startRoutine(Component& c, Routine routine) {
    // The coroutine now has to be destroyed here or handed on to a record. A return of 0 means
    // nothing was started, as real ids begin at 1.
    Routine::Handle h = routine.release();
    if (!h) return 0;
    if (!c.object().activeInHierarchy() || c.destroying_) {
        log_.warning("CORE: a routine of ", c.type().name, " on '", c.object().name(),
                     "' was not started: the object is inactive");
        h.destroy();
        return 0;
    }
    return adoptRoutine(c.object().handle(), c.id(), h);
}

RoutineId World::adoptRoutine(ObjectHandle object, ComponentId component, Routine::Handle h) {
    auto rec = std::make_unique<RoutineRecord>();
    rec->id = nextRoutineId_++;
    rec->object = object;
    rec->component = component;
    rec->handle = h;
    RoutineRecord& r = *rec;
    routines_.push_back(std::move(rec));
    // The id is returned even if the routine ends during this first run.
    const RoutineId id = r.id;
    resume(r);  // runs to its first wait at once
    return id;
}

void World::resume(RoutineRecord& r) {
    // While this is set, stopRoutine only marks the record, because a coroutine must not be
    // destroyed while it is executing. The check after the resume then does the destroying.
    r.running = true;
    r.handle.resume();
    r.running = false;
    auto& promise = r.handle.promise();
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            log_.error("CORE: a routine stopped with an error: ", e.what());
        } catch (...) {
            log_.error("CORE: a routine stopped with an error");
        }
        r.cancelled = true;
    }
    if (r.cancelled || r.handle.done()) {
        r.handle.destroy();
        // A record that is cancelled and has no handle is spent; runRoutines removes such records
        // at the end of its pass.
        r.handle = {};
        r.cancelled = true;
        // A parent waiting on this routine goes on in the same frame.
        const RoutineId finished = r.id;
        // Goes by index because resuming a parent can start routines and grow the list. waitingFor
        // is cleared first so the parent is not woken twice.
        for (std::size_t i = 0; i < routines_.size(); ++i) {
            RoutineRecord& parent = *routines_[i];
            if (parent.waitingFor == finished && parent.handle && !parent.cancelled && !parent.running) {
                parent.waitingFor = 0;
                resume(parent);
            }
        }
        return;
    }
    r.wait = promise.waitKind;
    switch (r.wait) {
        case Routine::WaitKind::GameTime:
            r.deadline = time_.time + promise.waitSeconds;
            break;
        case Routine::WaitKind::RealTime:
            r.deadline = time_.unscaledTime + promise.waitSeconds;
            break;
        case Routine::WaitKind::Frame:
            // Ready once frameCount is greater than this, so the routine goes on in the next frame
            // at the earliest.
            r.frame = time_.frameCount;
            break;
        case Routine::WaitKind::Child: {
            Routine::Handle child = std::exchange(promise.child, {});
            // adoptRoutine may grow routines_; r stays valid (records are boxed).
            const RoutineId childId = adoptRoutine(r.object, r.component, child);
            // The child may already have ended inside adoptRoutine. waitingFor was not set then,
            // so its end woke nobody and the parent has to continue from here.
            const bool childRunning = std::any_of(routines_.begin(), routines_.end(), [&](const auto& other) {
                return other->id == childId && !other->cancelled;
            });
            if (childRunning)
                r.waitingFor = childId;
            else if (!r.cancelled)
                resume(r);  // the child ended without waiting: go straight on
            break;
        }
        default:
            break;
    }
}

void World::runRoutines() {
    inRoutinePhase_ = true;
    // Routines started during this pass have already run to their first wait, so they are not
    // looked at until the next one.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineRecord& r = *routines_[i];
        if (r.cancelled || !r.handle) continue;
        bool ready = false;
        switch (r.wait) {
            case Routine::WaitKind::GameTime:
                // At scale 0 game-time waits hold even if their deadline has been reached, while
                // real-time waits go on.
                ready = time_.timeScale != 0 && time_.time >= r.deadline;
                break;
            case Routine::WaitKind::RealTime:
                ready = time_.unscaledTime >= r.deadline;
                break;
            case Routine::WaitKind::Frame:
                ready = time_.frameCount > r.frame;
                break;
            case Routine::WaitKind::Condition:
                ready = r.handle.promise().condition();
                break;
            case Routine::WaitKind::Child:
                ready = false;
                break;  // resumed by its child's end
            case Routine::WaitKind::None:
                ready = true;
                break;
        }
        if (ready) resume(r);
    }
    inRoutinePhase_ = false;
    // Apart from the destructor, this is the only place that removes records. Elsewhere they are
    // just marked, so indices and references stay good during the pass.
    std::erase_if(routines_, [](const auto& r) { return r->cancelled && !r->handle; });
}

void World::stopRoutine(RoutineId id) {
    for (auto& r : routines_)
        if (r->id == id && !r->cancelled) {
            r->cancelled = true;
            // A suspended routine is destroyed on the spot; a running one is left for resume to
            // destroy.
            if (!r->running && r->handle) {
                r->handle.destroy();
                r->handle = {};
            }
        }
}

void World::stopRoutines(const Component& c) {
    for (auto& r : routines_)
        if (r->component == c.id()) stopRoutine(r->id);
}

void World::stopRoutinesOfObject(const SceneObject& object) {
    for (auto& r : routines_)
        if (r->object == object.handle()) stopRoutine(r->id);
}

// ---------------------------------------------------------------- the frame

void World::step(float frameSeconds) {
    // A long stall is cut to maximumDeltaTime: with a limit of 0.1, a two-second hang counts as
    // 0.1 and real time advances by that too. Negative input counts as zero.
    const float real = std::clamp(frameSeconds, 0.0f, time_.maximumDeltaTime);
    time_.unscaledDeltaTime = real;
    time_.unscaledTime += real;
    time_.deltaTime = real * time_.timeScale;
    time_.time += time_.deltaTime;
    // Moves a fifth of the way towards the new value: from 0.016 with a frame of 0.036 it becomes
    // 0.020. The first frame has no past and takes its own value, so this must come before
    // frameCount is raised.
    time_.smoothDeltaTime = time_.frameCount == 0
                                ? time_.deltaTime
                                : time_.smoothDeltaTime + (time_.deltaTime - time_.smoothDeltaTime) * 0.2f;
    ++time_.frameCount;

    for (Service* s : frameServices_) s->beginFrame(*this);

    if (time_.fixedDeltaTime > 0) {
        // The remainder carries over: with steps of 0.02 and game time at 0.05, it steps to 0.02
        // and 0.04 and leaves 0.01 for later. The slack keeps rounding from pushing a step that is
        // just due into the next frame.
        while (time_.fixedTime + time_.fixedDeltaTime <= time_.time + kFixedStepSlack) {
            time_.fixedTime += time_.fixedDeltaTime;
            for (Service* s : frameServices_) s->fixedStep(*this, time_.fixedDeltaTime);
        }
    }

    runPendingStarts();
    // The count is fixed before the walk, so a component that joins during it gets its first
    // update next frame. One that leaves is seen as null and skipped.
    const std::size_t updates = updateList_.size();
    for (std::size_t i = 0; i < updates; ++i)
        if (Component* c = updateList_[i]) c->update();
    if (updateListDirty_) compactList(updateList_, false), updateListDirty_ = false;

    runDelayedCalls();
    runRoutines();

    const std::size_t lates = lateList_.size();
    for (std::size_t i = 0; i < lates; ++i)
        if (Component* c = lateList_[i]) c->lateUpdate();
    if (lateListDirty_) compactList(lateList_, true), lateListDirty_ = false;

    for (Service* s : frameServices_) s->render(*this);

    // After render, so objects destroyed during this frame still exist while it is drawn.
    processDestruction();
    while (!endOfFrame_.empty()) {
        std::vector<std::function<void()>> actions;
        // An action may queue another, which runs in a further round of this same frame.
        // Destruction follows each batch so the next one does not meet objects the last one
        // destroyed.
        actions.swap(endOfFrame_);
        for (auto& a : actions) a();
        processDestruction();
    }
    for (Service* s : frameServices_) s->endFrame(*this);
}

}  // namespace pavouk
