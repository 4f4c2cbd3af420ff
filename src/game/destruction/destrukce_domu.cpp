/*
 * Runs a building from its first hit to its removal as a state machine stepped once per frame.
 * Damage only lowers the durability and picks the next state; update does the visible work later,
 * so several hits in one frame lead to one reaction. A shake passes through HIT_SHAKE, SHAKE and
 * ACTIVE back to INACTIVE, while the collapse passes through HIT_DESTROY once and stays in DESTROY
 * until Kill. Both move the building relative to `sourcePosition`, which start must have recorded
 * first.
 */
#include "destruction/destrukce_domu.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_source.h"
#include "destruction/loader.h"
#include "messages.h"
#include "render/mesh_renderer.h"
#include "render/particle_system.h"
#include "scene/templates.h"
#include "store/settings.h"

namespace pavouk {

// Values set by name for `Skore`, `audio` and `sourcePosition` are replaced in start();
// `zivotnost` is the one that sets how much the building withstands and scores.
void Destrukce_domu::describe(TypeBuilder<Destrukce_domu>& t) {
    t.field("state", &Destrukce_domu::state)
        .field("zivotnost", &Destrukce_domu::zivotnost)
        .field("Skore", &Destrukce_domu::Skore)
        .field("dead", &Destrukce_domu::dead)
        .field("shakeIntensity", &Destrukce_domu::shakeIntensity)
        .field("shakeVector", &Destrukce_domu::shakeVector)
        .field("sourcePosition", &Destrukce_domu::sourcePosition)
        .field("height", &Destrukce_domu::height)
        .field("zvuky", &Destrukce_domu::zvuky)
        .field("audio", &Destrukce_domu::audio)
        .field("rubble", &Destrukce_domu::rubble)
        .operation(msg::Damage, &Destrukce_domu::Damage)
        .operation("Kill", &Destrukce_domu::Kill);
}

void Destrukce_domu::start() {
    // Copied once, since Damage lowers only `zivotnost`. Kill scores from this copy.
    Skore = zivotnost;
    audio = getComponent<AudioSource>();
    sourcePosition = transform().position();
    if (MeshRenderer* mesh = getComponent<MeshRenderer>()) {
        // Bounds in the mesh's own axes, so code that needs a world position has to apply the
        // transform to them.
        bounds = mesh->localBounds();
        height = bounds.size().y;
    } else {
        world().log().error(
            "Destrukce_domu on \"", object().name(),
            "\": the building has no MeshRenderer on its own object; it cannot measure itself");
    }
    // Idle until the first hit; a hit that came before the start keeps the step on.
    if (state == State::INACTIVE) setEnabled(false);
}

// Works in whole numbers: from 100, hits of 50 leave 75, 50, 25 and 0, and the fourth starts the
// collapse. A hit of 1 costs nothing but still shakes the building. A hit during a shake restarts
// it with a new strength and sound.
void Destrukce_domu::Damage(int d) {
    if (dead) return;
    setEnabled(true);
    state = State::HIT_SHAKE;
    zivotnost -= d / 2;
    // Comes after HIT_SHAKE is set, so the collapse overrides the shake.
    if (zivotnost <= 0) state = State::HIT_DESTROY;
}

Vec3 Destrukce_domu::randomUnitVector() {
    // Uniform on the sphere: a uniform height and a uniform angle around it.
    Random& r = world().random();
    const float z = r.range(-1.0f, 1.0f);
    const float a = r.range(0.0f, 6.28318531f);
    // The radius of the circle at height z: z = 0.6 gives 0.8, and the vector has length 1. The
    // max keeps rounding from putting a negative number under the root.
    const float s = std::sqrt(std::max(0.0f, 1 - z * z));
    return {s * std::cos(a), s * std::sin(a), z};
}

void Destrukce_domu::playHitSound() {
    if (zvuky.empty() || !audio) return;
    // The upper bound is exclusive: three sounds give index 0, 1 or 2. The empty list has already
    // returned, so there is always one to pick.
    const int i = world().random().range(0, static_cast<int>(zvuky.size()));
    audio->playOneShot(zvuky[static_cast<std::size_t>(i)], 1);
}

void Destrukce_domu::update() {
    Transform& t = transform();
    switch (state) {
        case State::INACTIVE:
            break;
        case State::ACTIVE:
            shakeIntensity = 0;
            // The last shake step leaves the building off its place; this puts it back exactly.
            t.setPosition(sourcePosition);
            state = State::INACTIVE;
            break;
        case State::HIT_SHAKE:
            // The starting strength also sets the length of the shake: at a loss of 1 / 1.8 per
            // second, 0.15 lasts about 0.27 seconds and 0.2 about 0.36.
            shakeIntensity = world().random().range(0.15f, 0.2f);
            playHitSound();
            state = State::SHAKE;
            break;
        case State::SHAKE: {
            shakeVector = randomUnitVector() * shakeIntensity;
            shakeVector.y = 0;
            // Offset from the recorded place, not from the current one, so repeated shakes do not
            // make the building drift.
            t.setPosition(sourcePosition + shakeVector);
            shakeIntensity = std::max(0.0f, shakeIntensity - world().time().deltaTime / kShakeDecay);
            if (shakeIntensity <= 0) state = State::ACTIVE;
            break;
        }
        case State::HIT_DESTROY: {
            // From here Damage returns at once, so no later hit can pull the state out of the
            // collapse or load the effects again.
            dead = true;
            shakeIntensity = world().random().range(0.25f, 0.35f);
            vybuch = Loader::LoadGameObject(world(), kExplosionResource);
            if (vybuch) {
                vybuch->setActive(false);
            } else {
                world().log().error("Destrukce_domu on \"", object().name(), "\": no resource \"",
                                    kExplosionResource, "\"; the collapse has no bursts");
            }
            const Vec3 size = bounds.size();
            // Set at the middle of the footprint's underside and scaled to the mesh's width and
            // depth plus 0.05.
            destructionEmitter =
                Loader::LoadGameObject(world(), kDustResource,
                                       t.transformPoint({bounds.center().x, bounds.min.y, bounds.center().z}),
                                       t.rotation(), {size.x + 0.05f, 1, size.z + 0.05f});
            if (!destructionEmitter) {
                world().log().error("Destrukce_domu on \"", object().name(), "\": no resource \"",
                                    kDustResource, "\"; the collapse raises no dust");
            }
            state = State::DESTROY;
            break;
        }
        case State::DESTROY:
            collapseStep();
            break;
    }
}

void Destrukce_domu::collapseStep() {
    Transform& t = transform();
    const Vec3 now = t.position();
    // The share of the height still above ground, which fades the shaking out: with height 10 and
    // 4 units sunk, k is 0.6. A building without height gets 0 instead of a division by zero.
    const float k = height > 0 ? std::max(0.0f, 1 - (sourcePosition.y - now.y) / height) : 0.0f;

    shakeVector = randomUnitVector() * shakeIntensity;
    shakeVector.y = 0;
    // Drops the length, so during the collapse the sideways offset is 0.3 times k whatever
    // `shakeIntensity` was drawn. A direction with no level part gives no offset.
    shakeVector = normalizeOrZero(shakeVector);
    shakeVector.x *= 0.3f;
    shakeVector.z *= 0.3f;
    // x and z start again from the recorded place each frame, while y keeps the depth reached so
    // far.
    t.setPosition(Vec3(sourcePosition.x, now.y, sourcePosition.z) + k * shakeVector);

    if (world().time().frameCount % 5 == 0) burst();

    // Depth is tested before sinking further, so Kill comes on the step after the full height is
    // reached. A height of 10 takes about 4 seconds.
    if (t.position().y > sourcePosition.y - height) {
        Vec3 p = t.position();
        p.y -= kSinkSpeed * world().time().deltaTime;
        t.setPosition(p);
    } else {
        Kill();
    }
}

void Destrukce_domu::burst() {
    SceneObject* source = vybuch.get();
    if (!source) return;
    Random& r = world().random();
    const Vec3 half = bounds.extents();
    const float ex = half.x + kBurstMargin;
    const float ez = half.z + kBurstMargin;
    float x = 0;
    float z = 0;
    // One draw picks which pair of sides, the next two a place along it and one of the two sides.
    // With half sizes 4 and 3 the rectangle reaches 6.5 and 5.5, so a burst on the first pair has
    // x within 6.5 of the middle and z at 5.5 or -5.5.
    if (r.value() > 0.5f) {
        x = r.range(-ex, ex);
        z = r.value() > 0.5f ? ez : -ez;
    } else {
        x = r.value() > 0.5f ? ex : -ex;
        z = r.range(-ez, ez);
    }
    // Cut to whole units: 3.7 sunk with a height of 10.4 draws y from 3 to 9. The point is then
    // placed from the sunken building, so starting at the sunk depth keeps bursts from going off
    // deep underground.
    const int sunk = static_cast<int>(sourcePosition.y - transform().position().y);
    const int y = r.range(sunk, static_cast<int>(height));  // sunk when the range is empty

    SceneObject& copy = world().instantiate(
        *source, transform().transformPoint(Vec3(x, static_cast<float>(y), z)), transform().rotation());
    // The source is kept switched off, so each copy has to be switched on.
    copy.setActive(true);
    bod2 = &copy;
    world().destroy(copy, kBurstSeconds);
}

// Reached from the end of the collapse and from the "Kill" operation; the flag keeps a second call
// from leaving a second pile. Called before any collapse, it finds no dust to stop but still
// leaves rubble and stores the score.
void Destrukce_domu::Kill() {
    if (killed_) return;
    killed_ = true;
    if (SceneObject* dust = destructionEmitter.get()) {
        if (ParticleSystem* particles = dust->getComponent<ParticleSystem>()) particles->stop();
        world().destroy(*dust, kDustLinger);
    }
    // Must come before the building is destroyed, because it reads the transform, bounds and name.
    leaveRubble();
    if (Settings* settings = world().service<Settings>())
        settings->setInt(kScoreKey, 4 * Skore);
    else
        world().log().warning("Destrukce_domu on \"", object().name(),
                              "\": no stored settings; the score is not kept");
    world().destroy(object());
}

void Destrukce_domu::leaveRubble() {
    if (rubble.empty()) return;
    TemplateLibrary* templates = world().service<TemplateLibrary>();
    if (!templates) return;
    // On the ground where the building stood, under the middle of its footprint.
    const Transform& t = transform();
    const Vec3 scale = t.lossyScale();
    const Vec3 foot(bounds.center().x, bounds.min.y, bounds.center().z);
    // Does the work of transformPoint by hand from `sourcePosition`, because the building's own
    // transform has sunk by now and would put the pile underground.
    const Vec3 at = sourcePosition + t.rotation() * (foot * scale);
    SceneObject* pile = templates->spawn(rubble, at, t.rotation());
    if (!pile) return;  // the library has said why
    const Vec3 size = bounds.size() * scale;
    // The world size is used directly as the scale, so a template one unit across fits the
    // footprint. The height is a fifth within limits: 4 gives 1.0, 8 gives 1.6 and 20 gives 2.2.
    pile->transform().setLocalScale(
        {size.x, std::clamp(size.y * kRubbleShare, kRubbleLow, kRubbleHigh), size.z});
    pile->setName(object().name() + " rubble");
    rubbleLeft = pile;
}

void Destrukce_domu::onDestroy() {
    // The burst source is a separate object, so it has to be removed by hand. The reference is
    // empty if no collapse began, and bursts already spawned run out on their own timers.
    if (SceneObject* source = vybuch.get()) world().destroy(*source);
}

}  // namespace pavouk
