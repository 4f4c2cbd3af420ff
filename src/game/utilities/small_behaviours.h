#pragma once
// Small behaviours that scenes attach to decorative and utility objects:
//   RotateAround  a sign that turns about the vertical axis to face the main camera; checked every
//                 frame within 50 units, every 120th frame farther away or while its banner is hidden
//   Rotate        spins at 100 degrees per second about the vertical axis, keeping its tilt
//   RandomSound   plays one clip picked at random from its list when it starts
//   screenshots   F (or F12) saves a picture of the screen; space is logged while held

#include <filesystem>
#include <vector>

#include "audio/audio_source.h"
#include "core/world.h"
#include "render/camera.h"
#include "render/mesh_renderer.h"

namespace pavouk {

class RotateAround : public Component {
public:
    static constexpr std::string_view kTypeName = "RotateAround";
    static void describe(TypeBuilder<RotateAround>& t) {
        t.field("kamera", &RotateAround::kamera)
            .field("Banner", &RotateAround::Banner)
            .field("ThisMesh", &RotateAround::ThisMesh);
    }

    Ref<Camera> kamera;
    float distance = 0;
    float frames = 0;
    float omezeni = 1;
    /// Optional: this sign is shown only while the banner is.
    Ref<MeshRenderer> Banner;
    Ref<MeshRenderer> ThisMesh;

    void start() override;
    void lateUpdate() override;
};

class Rotate : public Component {
public:
    static constexpr std::string_view kTypeName = "Rotate";
    static void describe(TypeBuilder<Rotate>&) {}

    Vec3 angle{0};

    void start() override;
    void update() override;
};

class RandomSound : public Component {
public:
    static constexpr std::string_view kTypeName = "RandomSound";
    static void describe(TypeBuilder<RandomSound>& t) { t.field("zvuky", &RandomSound::zvuky); }

    std::vector<AssetRef> zvuky;
    Ref<AudioSource> audio;

    void start() override;
};

class screenshots : public Component {
public:
    static constexpr std::string_view kTypeName = "screenshots";
    static void describe(TypeBuilder<screenshots>&) {}

    /// Number of the last picture this component saved (0 before the first).
    int counter = 0;

    void update() override;
    /// Advances `counter` to the next number whose file does not exist yet and returns that file, so
    /// a new run never writes over an earlier run's pictures. Empty without application services.
    std::filesystem::path nextFile();
};

}  // namespace pavouk
