/*
 * Gives components their persistent ids and decides which tagged-object finder they use. The id
 * counter lives in the world as a service, while the finder choice is a link stored in the
 * component and followed whenever finder() is called.
 */
#include "ai/core/ai_component.h"

#include <memory>

namespace pavouk {

SaveIdDistributor& SaveIdDistributor::of(World& world) {
    if (auto* d = world.service<SaveIdDistributor>()) return *d;
    return world.addService(std::make_unique<SaveIdDistributor>());
}

int SaveIdDistributor::GetId(int id) {
    // With the counter at 0 the first id handed out is 1; an id of 0 counts as assigned and comes
    // back unchanged.
    if (id == -1) return ++currentId;
    return id;
}

void SaveIdDistributor::SetId(int id) {
    if (id > currentId) currentId = id;
}

void AIComponent::describe(TypeBuilder<AIComponent>& t) {
    t.field("displayName", &AIComponent::displayName).field("saveId", &AIComponent::saveId);
}

std::string AIComponent::GetDisplayName() {
    if (displayName.empty()) displayName = DefaultDisplayName();
    return displayName;
}

int AIComponent::GetSaveID() {
    saveId = SaveIdDistributor::of(world()).GetId(saveId);
    return saveId;
}

void AIComponent::SetSaveID(int id) {
    saveId = id;
    SaveIdDistributor::of(world()).SetId(id);
}

TaggedObjectFinder& AIComponent::finder() {
    return finderOwner().ownFinder();
}

AIComponent& AIComponent::finderOwner() {
    AIComponent* source = finderSource_.get();
    return source ? *source : *this;
}

bool AIComponent::chooseFinder(AIComponent& parent, bool useCustomTags) {
    // Links to the parent's finderOwner(), not to the parent itself, so finder() needs one hop
    // however deeply triggers are nested.
    finderSource_ = useCustomTags ? Ref<AIComponent>() : Ref<AIComponent>(&parent.finderOwner());
    return useCustomTags;
}

}  // namespace pavouk
