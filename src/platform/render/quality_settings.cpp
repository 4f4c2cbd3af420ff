#include "render/quality_settings.h"

#include <algorithm>

#include "core/log.h"

namespace pavouk {

QualityLevel forSoftwareRasteriser(const QualityLevel& level) {
    QualityLevel q = level;
    q.resolutionScale = std::min(level.resolutionScale, level.softwareScale);
    q.msaaSamples = 0;
    q.shadowMapSize = std::min(level.shadowMapSize, level.softwareShadowMapSize);
    return q;
}

QualitySettings::QualitySettings(Log& log, int initialLevel) : log_(log) {
    // Scale, shadows, shadow map, particles, multisampling: each level pays for a little more. Without
    // a GPU (software GL on two cores) the pixels are the cost: a frame of the default level at full
    // size takes 40-70 ms there, and multisampling doubles it; the software scale keeps it near 60 fps.
    levels_ = {
        {"Very Low", 0.6f, ShadowQuality::Off, 0, 150, 0, 0.4f, 0},
        {"Low", 0.75f, ShadowQuality::Blob, 0, 300, 0, 0.45f, 0},
        {"Medium", 0.85f, ShadowQuality::Blob, 0, 600, 0, 0.5f, 0},
        {"High", 1.0f, ShadowQuality::Map, 1024, 1000, 0, 0.5f, 1024},
        {"Very High", 1.0f, ShadowQuality::Map, 2048, 2000, 2, 0.55f, 1024},
        {"Ultra", 1.0f, ShadowQuality::Map, 2048, 4000, 4, 0.6f, 1024},
    };
    current_ = std::clamp(initialLevel, 0, levelCount() - 1);
}

void QualitySettings::setQualityLevel(int index) {
    const int clamped = std::clamp(index, 0, levelCount() - 1);
    if (clamped != index)
        log_.warning("RENDER: quality level ", index, " does not exist (0 to ", levelCount() - 1, "); using ",
                     clamped, " \"", levels_[static_cast<std::size_t>(clamped)].name, "\"");
    current_ = clamped;
}

std::vector<std::string> QualitySettings::names() const {
    std::vector<std::string> out;
    for (const auto& l : levels_) out.push_back(l.name);
    return out;
}

const QualityLevel& QualitySettings::level(int index) const {
    return levels_[static_cast<std::size_t>(std::clamp(index, 0, levelCount() - 1))];
}

}  // namespace pavouk
