#pragma once
// The audio module's component types.

namespace pavouk {

class TypeRegistry;

/// Registers AudioSource and AudioListener.
void registerAudioTypes(TypeRegistry& types);

}  // namespace pavouk
