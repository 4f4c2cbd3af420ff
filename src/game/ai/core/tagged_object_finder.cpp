/*
 * Keeps a list of objects found by tag; callers name the current moment, and the list is rebuilt
 * when that matches the finder's cache point.
 */
#include "ai/core/tagged_object_finder.h"

#include <algorithm>

namespace pavouk {

// Returns the cache itself, so a later rebuild changes the list a caller still holds.
const std::vector<ObjectRef>& TaggedObjectFinder::GetTransforms() {
    std::erase_if(taggedTransforms, [](const ObjectRef& r) { return !r; });
    return taggedTransforms;
}

void TaggedObjectFinder::CacheTransforms(World& world) {
    taggedTransforms.clear();  // keeps its capacity: a refresh every frame allocates only for the search
    // Results are not checked for duplicates: a tag listed twice adds its objects twice.
    for (const std::string& tag : tags)
        for (SceneObject* o : world.findObjectsWithTag(tag)) taggedTransforms.emplace_back(o);
}

void TaggedObjectFinder::CacheTransforms(World& world, CachePoint potentialCachePoint) {
    if (potentialCachePoint == cachePoint) CacheTransforms(world);
}

std::vector<SceneObject*> TaggedObjectFinder::GetGameObjectsWithTag(World& world, std::string_view tag) {
    return world.findObjectsWithTag(tag);
}

}  // namespace pavouk
