#pragma once
// The automatic firearm: the Firearm machine with a magazine display of eight cartridge models and
// a reload whose cartridges arrive 35 % into the reload clip.

#include "weapons/firearm.h"

namespace pavouk {

class machinegun : public Firearm {
public:
    static constexpr std::string_view kTypeName = "machinegun";
    static void describe(TypeBuilder<machinegun>& t);

    /// The eight cartridge models of the magazine display.
    ObjectRef bullet1;
    ObjectRef bullet2;
    ObjectRef bullet3;
    ObjectRef bullet4;
    ObjectRef bullet5;
    ObjectRef bullet6;
    ObjectRef bullet7;
    ObjectRef bullet8;
    /// The model that shows while a clip plays and hides when the next shot goes off.
    ObjectRef nextbullet;

    /// Share of the reload clip after which the cartridges arrive.
    static constexpr float kRefillPoint = 0.35f;

    /// Cartridge model `index` (1..8), or nullptr.
    [[nodiscard]] SceneObject* bullet(int index) const;

protected:
    void showMagazine() override;
    void shotHeldBack() override;
    void beforeShot() override;
    void startReload(float length) override;

private:
    Routine setammo(float delay);
};

}  // namespace pavouk
