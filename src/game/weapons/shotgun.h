#pragma once
// The pump shotgun: each shot is a spread of pellets (`projectilecount` rays), and a reload feeds the
// shells one at a time, one reload clip per shell, until the tube is full, the reserve is out or the
// trigger is pulled with at least one shell in (a shotgun is never stuck reloading while a spider
// closes in). Switching, climbing and aiming stay blocked while shells go in.

#include "weapons/firearm.h"

namespace pavouk {

class shotgun : public Firearm {
public:
    static constexpr std::string_view kTypeName = "shotgun";
    static void describe(TypeBuilder<shotgun>& t);

    shotgun();

protected:
    void startReload(float length) override;

private:
    Routine loadShells(float perShell);
};

}  // namespace pavouk
