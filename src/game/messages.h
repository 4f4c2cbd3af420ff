#pragma once
// The game's messages, each declared once with its payload type, so that a sender with the wrong
// payload does not compile. Handlers bind them in their describe() tables:
//     t.operation(msg::Damage, &playercontroller::Damage);
// The names are what scene data, UI bindings and the log see.
//
// Payload conversion: a float payload reaching a handler that takes a whole number (buildings and
// vehicles take "Damage" as an int) is truncated toward zero by the message layer, so 2.9 arrives
// as 2 and -2.9 as -2.

#include "core/message.h"

namespace pavouk::msg {

/// Harm of the given amount; sent to the hit object and its parents (hit-scan fire, explosions,
/// bites) or to an attack's target.
inline const Message<float> Damage{"Damage"};
/// Area damage of an explosion, sent to each collider in reach and its parents; nothing handles it.
inline const Message<float> ApplyDamage{"ApplyDamage"};
/// A kick of the view upward, in recoil units; handled by the camera's pitch control.
inline const Message<float> dorecoil{"dorecoil"};
/// The player has died; sent to the player's parent, which runs the defeat sequence.
inline const Message<void> smrt{"smrt"};
/// The weapon selector lowers a weapon out of sight (broadcast to the weapon and its children).
inline const Message<void> doRetract{"doRetract"};
/// The weapon selector brings a weapon back up (broadcast to the weapon and its children).
inline const Message<void> doNormal{"doNormal"};
/// A weapon's grenade routine asks its thrower to throw (broadcast, receiver required).
inline const Message<void> throwstuff{"throwstuff"};
/// A firearm's shot, sent to its ray firer.
inline const Message<void> fire{"fire"};
/// A melee weapon's blow, sent to its ray firer.
inline const Message<void> fireMelee{"fireMelee"};
/// The ad manager's request for an interstitial advert. Called by name so that the level does not
/// depend on the advert module; sent to the object tagged "Reklama".
inline const Message<void> reklam{"reklam"};

}  // namespace pavouk::msg
