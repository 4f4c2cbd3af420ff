#pragma once
// A cached list of the scene objects that carry given tags: how the machine, its states and its
// triggers find their targets (normally the player).

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/world.h"

namespace pavouk {

/// When a finder refreshes its cache.
enum class CachePoint { OnCreation = 0, StateChanged = 1, EveryFrame = 2 };

template <>
struct EnumTraits<CachePoint> {
    static constexpr std::array values{std::pair{std::string_view("OnCreation"), CachePoint::OnCreation},
                                       std::pair{std::string_view("StateChanged"), CachePoint::StateChanged},
                                       std::pair{std::string_view("EveryFrame"), CachePoint::EveryFrame}};
};

struct TaggedObjectFinder {
    static constexpr std::string_view kTypeName = "TaggedObjectFinder";
    static void describe(RecordBuilder<TaggedObjectFinder>& r) {
        r.field("useCustomTags", &TaggedObjectFinder::useCustomTags)
            .field("tags", &TaggedObjectFinder::tags)
            .field("cachePoint", &TaggedObjectFinder::cachePoint);
    }

    /// False: the owner drops this finder and uses its parent's.
    bool useCustomTags = false;
    /// Tags searched, in order.
    std::vector<std::string> tags{"Player"};
    /// The cache (run-time only).
    std::vector<ObjectRef> taggedTransforms;
    CachePoint cachePoint = CachePoint::OnCreation;

    /// The cached objects, without those destroyed since (order kept).
    const std::vector<ObjectRef>& GetTransforms();
    /// Rebuilds the cache now: every active object of each tag in turn, in scene order.
    void CacheTransforms(World& world);
    /// Rebuilds the cache only when `potentialCachePoint` is this finder's cache point.
    void CacheTransforms(World& world, CachePoint potentialCachePoint);
    /// All active scene objects carrying `tag`.
    [[nodiscard]] static std::vector<SceneObject*> GetGameObjectsWithTag(World& world, std::string_view tag);
};

}  // namespace pavouk
