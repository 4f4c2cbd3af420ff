#pragma once
// The animation module's component types, for scene files.

namespace pavouk {

class TypeRegistry;

/// Registers Animation and Animator.
void registerAnimTypes(TypeRegistry& types);

}  // namespace pavouk
