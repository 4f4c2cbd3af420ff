#pragma once
// Interned names: operation and message names are turned into small integers once, so dispatch
// compares integers instead of hashing strings on every call.

#include <cstdint>
#include <string_view>

namespace pavouk {

/// An interned string. Equal texts give equal names; the empty text is the null name.
class Name {
public:
    Name() = default;
    explicit Name(std::string_view text);

    [[nodiscard]] std::uint32_t id() const { return id_; }
    [[nodiscard]] std::string_view str() const;
    [[nodiscard]] bool isNull() const { return id_ == 0; }
    friend bool operator==(Name a, Name b) { return a.id_ == b.id_; }
    friend auto operator<=>(Name a, Name b) { return a.id_ <=> b.id_; }

private:
    std::uint32_t id_ = 0;
};

}  // namespace pavouk
