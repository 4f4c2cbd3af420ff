#pragma once
// What the health and armour boxes share: recognising the player and being taken. A box is its
// component's root object with a trigger BoxCollider and an AudioSource holding the pickup sound;
// its mesh renderer sits on it or below it.

namespace pavouk {

class Collider;
class Component;
class playercontroller;

/// The player's controller when `other` belongs to the object tagged "Player"; nullptr otherwise
/// (a "Player" without a playercontroller is logged).
playercontroller* playerEntering(const Component& box, Collider& other);
/// Takes the box: plays its sound, hides its first mesh renderer, turns off its box collider and
/// destroys its root object one second later, long enough for the sound.
void consumeBox(Component& box);

}  // namespace pavouk
