/*
 * Turns the scene's light, fog and shadow fields into values the renderer can use, and ties them
 * to the render service. describe() binds each field to a name; environment() copies them with
 * limits applied and leaves the fields themselves untouched. Enabling registers the component with
 * the service, disabling takes it out.
 */
#include "render/render_settings.h"

#include <algorithm>

#include "core/world.h"
#include "render/render_service.h"

namespace pavouk {

void RenderSettings::describe(TypeBuilder<RenderSettings>& t) {
    t.field("sunDirection", &RenderSettings::sunDirection)
        .field("sunColor", &RenderSettings::sunColor)
        .field("sunIntensity", &RenderSettings::sunIntensity)
        .field("ambientSky", &RenderSettings::ambientSky)
        .field("ambientGround", &RenderSettings::ambientGround)
        .field("fog", &RenderSettings::fog)
        .field("fogColor", &RenderSettings::fogColor)
        .field("fogStart", &RenderSettings::fogStart)
        .field("fogEnd", &RenderSettings::fogEnd)
        .field("skyColor", &RenderSettings::skyColor)
        .field("shadowStrength", &RenderSettings::shadowStrength)
        .field("shadowDistance", &RenderSettings::shadowDistance);
}

Environment RenderSettings::environment() const {
    Environment e;
    const Vec3 dir = normalizeOrZero(sunDirection);
    // A zero vector has no direction to normalise, so the default sun direction stands in.
    e.sunDirection = dir == Vec3(0) ? Environment{}.sunDirection : dir;
    e.sunColor = glm::max(sunColor, Vec3(0));
    e.sunIntensity = std::max(sunIntensity, 0.0f);
    e.ambientSky = glm::max(ambientSky, Vec3(0));
    e.ambientGround = glm::max(ambientGround, Vec3(0));
    e.fog = fog;
    e.fogColor = glm::clamp(fogColor, Vec3(0), Vec3(1));
    e.fogStart = std::max(fogStart, 0.0f);
    // Measured from the clamped start, so the fog range keeps a width: start 20 and end 5 give 20
    // to 20.01.
    e.fogEnd = std::max(fogEnd, e.fogStart + 0.01f);
    e.skyColor = glm::clamp(skyColor, Vec3(0), Vec3(1));
    e.shadowStrength = std::clamp(shadowStrength, 0.0f, 1.0f);
    e.shadowDistance = std::max(shadowDistance, 1.0f);
    return e;
}

// Without a render service in the world this does nothing.
void RenderSettings::onEnable() {
    if (auto* render = world().service<RenderService>()) render->addSettings(*this);
}

void RenderSettings::onDisable() {
    if (auto* render = world().service<RenderService>()) render->removeSettings(*this);
}

}  // namespace pavouk
