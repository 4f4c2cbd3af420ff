#include "first_run.h"

#include <cmath>
#include <limits>

namespace pavouk {

void initialiseStoredSettings(Settings& s) {
    if (!s.hasKey(kAd)) {
        s.setInt(kShowToast, 0);
        s.setInt(kRemindValue, 0);
        s.setInt(kLevel, 0);
        s.setFloat(kXp, 1000.0f);
        s.setInt(kMoney, 4000);
        s.setInt(kSetQualityLevel, 0);
        s.setInt(kFirstWeapon, 0);
        s.setInt(kSecondWeapon, 2);
        s.setInt(kThirdWeapon, 4);
        s.setInt(kZmacklytlacitko, 0);
        for (int i = 0; i < kItemCount; ++i) s.setInt(itemKey(i), i == 0 || i == 2 || i == 4 ? 1 : 0);
        // The marker goes last: the store keeps writes in order, so its presence vouches for the rest.
        s.setInt(kAd, 0);
    }
    if (!s.hasKey(kXosa)) {
        s.setFloat(kYosa, 60.0f);
        s.setFloat(kXosa, 60.0f);
    }
    s.setInt(kReklamaZacatek, 0);
}

int experienceLevel(float xp) {
    // In double the quotient of a float below a multiple of 1000 never rounds up onto it.
    const double level = std::trunc(static_cast<double>(xp) / 1000.0);
    if (std::isnan(level)) return 0;
    if (level >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (level <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(level);
}

}  // namespace pavouk
