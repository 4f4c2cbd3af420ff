#pragma once
// The slugger: a pump gun firing single heavy slugs that go on through what they hit
// (`penetration` objects more, handed to the ray firer at readying), so a row of spiders or a
// spider behind a crate is hit all the same. Its tube is swapped whole.

#include "weapons/firearm.h"

namespace pavouk {

class slugger : public Firearm {
public:
    static constexpr std::string_view kTypeName = "slugger";
    static void describe(TypeBuilder<slugger>& t);

    slugger();

    /// Objects a slug passes through after the first.
    int penetration = 2;

protected:
    void readyParts() override;
    void startReload(float length) override { swapMagazine(length); }
};

}  // namespace pavouk
