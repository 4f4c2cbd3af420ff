#pragma once
// The base of the enemy state machine, its states and its triggers: an editor label and a persistent
// identity handed out by the world's SaveIdDistributor.

#include <string>
#include <string_view>

#include "core/world.h"

namespace pavouk {

struct TaggedObjectFinder;

/// Hands out identities that never repeat within one world. One per world (a test may run several).
class SaveIdDistributor {
public:
    /// The distributor of `world`, made on first use.
    static SaveIdDistributor& of(World& world);

    /// A new identity for -1; any other value is returned unchanged.
    int GetId(int id);
    /// Raises the counter to `id` when larger, so later identities do not repeat it.
    void SetId(int id);
    [[nodiscard]] int current() const { return currentId; }

    int currentId = 0;
};

class AIComponent : public Component {
public:
    static constexpr std::string_view kTypeName = "AIComponent";
    static void describe(TypeBuilder<AIComponent>& t);

    /// Human-readable label; empty until first asked for, then DefaultDisplayName().
    std::string displayName;
    /// Persistent identity; -1 until assigned.
    int saveId = -1;

    /// The label a component of this kind gets by default (its type name).
    [[nodiscard]] virtual std::string DefaultDisplayName() const { return std::string(type().name); }
    [[nodiscard]] virtual std::string GetDisplayName();
    virtual void SetDisplayName(const std::string& name) { displayName = name; }

    /// Assigns an identity from the world's distributor on first call.
    int GetSaveID();
    void SetSaveID(int id);

    /// The finder this component owns (the machine's, a state's or a trigger's own).
    virtual TaggedObjectFinder& ownFinder() = 0;
    /// The finder in use: a state's or trigger's own with custom tags, else the one it was given
    /// (the machine's, or its state's); the machine's own for the machine.
    TaggedObjectFinder& finder();
    /// The component whose finder is in use (itself when it uses its own).
    AIComponent& finderOwner();

protected:
    /// Uses its own finder when it has custom tags, else `parent`'s; returns whether it uses its own.
    bool chooseFinder(AIComponent& parent, bool useCustomTags);

private:
    Ref<AIComponent> finderSource_;  // unset: its own
};

}  // namespace pavouk
