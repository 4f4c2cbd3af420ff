#pragma once

namespace pavouk {

class TypeRegistry;

/// The option panels' components.
void registerOptionsTypes(TypeRegistry& types);

}  // namespace pavouk
