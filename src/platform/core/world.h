#pragma once
// The world: owns the scene objects, time, the random generator, the frame loop and the services.
// No globals: a test can make two worlds side by side.
//
// Frame order (step): input → fixed physics steps (their events delivered after each step) →
// pending starts → update → due delayed calls → resumed routines → lateUpdate → render →
// deferred destruction → end-of-frame actions (scene swaps).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/component.h"
#include "core/layers.h"
#include "core/log.h"
#include "core/random.h"
#include "core/scene_object.h"
#include "core/service.h"
#include "core/time.h"
#include "core/type_info.h"

namespace pavouk {

class World {
public:
    explicit World(Log& log, std::uint64_t seed = 0);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    [[nodiscard]] Log& log() const { return log_; }
    [[nodiscard]] Time& time() { return time_; }
    [[nodiscard]] const Time& time() const { return time_; }
    [[nodiscard]] Random& random() { return random_; }
    /// Component types creatable by name (scene files).
    [[nodiscard]] TypeRegistry& types() { return types_; }
    [[nodiscard]] const TypeRegistry& types() const { return types_; }
    [[nodiscard]] LayerTable& layers() { return layers_; }
    [[nodiscard]] const LayerTable& layers() const { return layers_; }

    // ---- services ----
    /// Adds a service; if it is a Service, it also takes part in the frame, in the order added.
    template <class S>
    S& addService(std::unique_ptr<S> service);
    /// The service of type S, or nullptr.
    template <class S>
    [[nodiscard]] S* service() const;

    // ---- objects ----
    /// A new empty object, active, at the origin; its hooks run at once.
    SceneObject& createObject(std::string name = "Object", SceneObject* parent = nullptr);
    /// The live object of a handle, or nullptr once destroyed.
    [[nodiscard]] SceneObject* get(ObjectHandle handle) const;
    /// How many objects were destroyed so far: while it stands still, every handle that found its
    /// object still does (lets a cache of resolved handles skip looking them up again).
    [[nodiscard]] std::uint64_t destroyedObjects() const { return destroyedObjects_; }
    /// A deep copy of `original` and its children with the fields of their components; references
    /// inside the copied tree point into the copy. Placed at `original`'s local placement under `parent`.
    SceneObject& instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    /// As above, placed at a world position and rotation.
    SceneObject& instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                             SceneObject* parent = nullptr);
    /// Destroys the object and its children at the end of the frame in which `delay` game seconds have
    /// passed.
    void destroy(SceneObject& object, float delay = 0);
    void destroy(Component& component, float delay = 0);
    /// Keeps a root object (and its children) when a scene is replaced.
    void keepAcrossLoads(SceneObject& object);
    [[nodiscard]] bool keptAcrossLoads(const SceneObject& object) const;

    // ---- finding: active objects only, in scene order ----
    [[nodiscard]] SceneObject* findWithTag(std::string_view tag) const;
    [[nodiscard]] std::vector<SceneObject*> findObjectsWithTag(std::string_view tag) const;
    /// By name, or by a "/"-separated path starting at a root object.
    [[nodiscard]] SceneObject* find(std::string_view nameOrPath) const;
    template <class T>
    [[nodiscard]] T* findObjectOfType() const;
    template <class T>
    [[nodiscard]] std::vector<T*> findObjectsOfType() const;
    /// Calls `visit` for every object of the scene in scene order (depth first), active or not.
    void forEachObject(const std::function<void(SceneObject&)>& visit) const;
    [[nodiscard]] const std::vector<SceneObject*>& roots() const { return roots_; }
    [[nodiscard]] std::size_t objectCount() const { return liveObjects_; }

    // ---- the frame ----
    /// Runs one frame of `frameSeconds` real seconds.
    void step(float frameSeconds);
    /// Queues an action for the very end of the current frame (scene swaps).
    void atEndOfFrame(std::function<void()> action);
    /// Delivers onApplicationPause to every live component.
    void setApplicationPaused(bool paused);

    // ---- the current scene ----
    [[nodiscard]] const std::string& sceneName() const { return sceneName_; }
    [[nodiscard]] int sceneBuildIndex() const { return sceneBuildIndex_; }

private:
    // What follows is the engine's own business: scene loading reaches it through WorldInternal
    // (core/world_internal.h), components and objects as friends. Game code sees none of it.
    friend class WorldInternal;
    friend class Component;
    friend class SceneObject;

    // ---- the scene, for the scene manager ----
    void setSceneIdentity(std::string name, int buildIndex);
    /// Destroys every root object not kept across loads and not in `spare`, now, with their disable and
    /// destroy hooks.
    void unloadScene(const std::vector<SceneObject*>& spare = {});
    /// Delivers onSceneLoaded to every live component.
    void deliverSceneLoaded();

    // ---- construction, for scene loading: no hooks run until activateConstructed() ----
    SceneObject& constructObject(std::string name, SceneObject* parent);
    Component& constructComponent(SceneObject& object, const TypeInfo& type);
    /// A deep copy without hooks; references inside the tree are remapped to the copy.
    SceneObject& constructClone(const SceneObject& original, SceneObject* parent);
    /// Runs creation and enable hooks through a constructed tree (where active in the hierarchy).
    void activateConstructed(SceneObject& root);
    /// Throws away a constructed tree that never ran: no hooks.
    void discardConstructed(SceneObject& root);
    /// Makes a constructed root a prototype: kept out of the scene, never active, never found; spawned
    /// with instantiate(). Prototypes survive scene loads.
    void makePrototype(SceneObject& root);

    // ---- used by Component and SceneObject ----
    void invoke(Component& c, Name op, float delay, float rate);
    void cancelInvoke(const Component& c, Name op);  // null name: all of the component's
    [[nodiscard]] bool isInvoking(const Component& c, Name op) const;
    RoutineId startRoutine(Component& c, Routine routine);
    void stopRoutine(RoutineId id);
    void stopRoutines(const Component& c);
    void onComponentEnabledChanged(Component& c);
    void onActiveChanged(SceneObject& object);
    Component& addComponentNow(SceneObject& object, const TypeInfo& type);
    void unlinkForReparent(SceneObject& object);
    void linkAfterReparent(SceneObject& object);

    struct ServiceEntry {
        std::type_index type;
        std::shared_ptr<void> holder;
    };
    struct Invocation {
        ObjectHandle object;
        ComponentId component;
        Name op;
        float due;
        float rate;
        std::uint64_t seq;
    };
    static bool laterInvocation(const Invocation& a, const Invocation& b);
    struct RoutineRecord {
        RoutineId id;
        ObjectHandle object;
        ComponentId component;
        Routine::Handle handle;
        Routine::WaitKind wait = Routine::WaitKind::None;
        float deadline = 0;
        std::int64_t frame = 0;
        RoutineId waitingFor = 0;
        bool running = false;
        bool cancelled = false;
    };
    struct TimedDestroy {
        ObjectHandle object;
        ComponentId component;  // 0: the object itself
        float due;
    };

    ObjectHandle allocateSlot();
    void awakeAndEnable(SceneObject& object);
    void setLive(Component& c, bool live);
    void joinFrameLists(Component& c);
    void leaveFrameLists(Component& c);
    void runPendingStarts();
    void runDelayedCalls();
    void runRoutines();
    void resume(RoutineRecord& r);
    void processDestruction();
    void destroyNow(SceneObject& object);
    void destroyComponentNow(Component& c);
    void freeTree(SceneObject& object);
    void unlink(SceneObject& object);
    void stopRoutinesOfObject(const SceneObject& object);
    void cloneInto(const SceneObject& src, SceneObject& dst,
                   std::unordered_map<const SceneObject*, SceneObject*>& objects,
                   std::unordered_map<const Component*, Component*>& components);
    void compactList(std::vector<Component*>& list, bool late);
    RoutineId adoptRoutine(ObjectHandle object, ComponentId component, Routine::Handle h);
    template <class Visit>
    bool visitActive(const Visit& visit) const;

    Log& log_;
    Time time_;
    Random random_;
    TypeRegistry types_;
    LayerTable layers_;
    std::vector<ServiceEntry> services_;
    std::vector<Service*> frameServices_;

    std::vector<std::unique_ptr<SceneObject>> slots_;
    std::vector<std::uint32_t> generations_;
    std::vector<std::uint32_t> freeSlots_;
    std::size_t liveObjects_ = 0;
    std::uint64_t destroyedObjects_ = 0;
    std::vector<SceneObject*> roots_;
    std::vector<SceneObject*> prototypes_;
    std::vector<ObjectHandle> kept_;
    ComponentId nextComponentId_ = 1;

    std::vector<Component*> updateList_;
    std::vector<Component*> lateList_;
    bool updateListDirty_ = false;
    bool lateListDirty_ = false;
    // Handles, not pointers: a queued component may be destroyed before its start runs.
    std::vector<std::pair<ObjectHandle, ComponentId>> startQueue_;

    std::vector<Invocation> invocations_;  // a heap by laterInvocation: the earliest (due, seq) first
    std::uint64_t nextInvokeSeq_ = 1;
    std::vector<std::unique_ptr<RoutineRecord>> routines_;
    bool inRoutinePhase_ = false;
    RoutineId nextRoutineId_ = 1;

    std::vector<ObjectHandle> pendingDestroy_;
    std::vector<std::pair<ObjectHandle, ComponentId>> pendingComponentDestroy_;
    std::vector<TimedDestroy> timedDestroy_;
    std::vector<std::function<void()>> endOfFrame_;

    std::string sceneName_;
    int sceneBuildIndex_ = -1;
    bool inDestructor_ = false;
};

// ---- templates ----

template <class S>
S& World::addService(std::unique_ptr<S> service) {
    S& ref = *service;
    std::shared_ptr<S> shared(std::move(service));
    if constexpr (std::is_base_of_v<Service, S>) frameServices_.push_back(&ref);
    services_.push_back({typeid(S), std::move(shared)});
    return ref;
}

template <class S>
S* World::service() const {
    for (const auto& s : services_)
        if (s.type == typeid(S)) return static_cast<S*>(s.holder.get());
    return nullptr;
}

template <class Visit>
bool World::visitActive(const Visit& visit) const {
    // Depth first over active objects; `visit` returns true to stop.
    std::vector<SceneObject*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy()) continue;
        if (visit(*o)) return true;
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
    }
    return false;
}

template <class T>
T* World::findObjectOfType() const {
    T* found = nullptr;
    visitActive([&](SceneObject& o) { return (found = o.getComponent<T>()) != nullptr; });
    return found;
}

template <class T>
std::vector<T*> World::findObjectsOfType() const {
    std::vector<T*> out;
    visitActive([&](SceneObject& o) {
        for (T* t : o.getComponents<T>()) out.push_back(t);
        return false;
    });
    return out;
}

}  // namespace pavouk
