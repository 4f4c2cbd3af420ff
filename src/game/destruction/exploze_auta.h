#pragma once
// An exploding car. It stands frozen (kinematic rigid body) until the player walks into its trigger
// volume, after which physics moves it and the player can push it. Every hit ("Damage") takes its
// whole amount off the durability and plays a hit sound; when the durability is used up the car
// plays an explosion sound, switches on its explosion object and freezes again as a wreck.
//
// Choices where the design leaves room:
//  - "Damage" arrives as a decimal; the message layer truncates it toward zero (as for buildings).
//  - A wreck stays frozen: the player walking into it does not wake it again.
//  - A car explodes once; later hits still cost durability and play a hit sound.
//  - The explosion swaps the car's model for its burnt wreck (`wreckMesh`, `wreckMaterial`, each
//    kept as it was when empty): a car that blew up should look it.

#include <vector>

#include "core/world.h"

namespace pavouk {

class AudioSource;

class explozeAuta : public Component {
public:
    static constexpr std::string_view kTypeName = "explozeAuta";
    static void describe(TypeBuilder<explozeAuta>& t);

    /// Durability.
    int zivotnost = 100;
    /// The car has exploded.
    bool dead = false;
    /// The explosion object, inactive until the car explodes.
    ObjectRef exploze;
    /// Hit sounds.
    std::vector<AssetRef> zvuky;
    /// Explosion sounds.
    std::vector<AssetRef> Vybuch;
    /// The car's audio source, looked up at start.
    Ref<AudioSource> audio;
    /// The burnt wreck's model and material, put on the car's own MeshRenderer when it explodes.
    AssetRef wreckMesh;
    AssetRef wreckMaterial;

    void start() override;
    /// The player touching the car sets it free.
    void onTriggerEnter(Collider& other) override;

    /// "Damage": the whole amount off the durability; the explosion when it is used up.
    void Damage(int d);
    /// The explosion.
    void Kill();

private:
    void playOne(const std::vector<AssetRef>& sounds);
    void setKinematic(bool kinematic);
    void becomeWreck();
};

}  // namespace pavouk
