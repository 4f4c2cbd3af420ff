/*
 * Four scene helpers that work independently. RotateAround turns a sign towards the camera,
 * checking often when near and seldom when far or hidden, and shows its mesh along with a banner.
 * Rotate spins its object, RandomSound plays one random clip at the start, and screenshots saves a
 * picture to the next free file on a key press.
 */
#include "utilities/small_behaviours.h"

#include <cmath>
#include <filesystem>

#include "app/app_services.h"
#include "input/input_service.h"
#include "render/render_service.h"

namespace pavouk {
namespace {

constexpr float kNear = 50;          // closer than this a sign turns every frame
constexpr float kFarInterval = 120;  // frames between checks when far or hidden

}  // namespace

// ---- RotateAround ----

void RotateAround::start() {
    kamera = Camera::main(world());
    ThisMesh = getComponent<MeshRenderer>();
}

void RotateAround::lateUpdate() {
    frames += 1;
    // Checks fall on multiples of omezeni: if it becomes 120 at frame 130, the next is at frame
    // 240. It must not be 0, as fmod would give NaN and no check would ever run.
    if (std::fmod(frames, omezeni) != 0) return;
    if (Banner.id() != 0) {  // assigned (a banner destroyed since reads as hidden)
        MeshRenderer* banner = Banner.get();
        MeshRenderer* own = ThisMesh.get();
        if (!banner || !banner->isActiveAndEnabled()) {
            if (own && own->enabled()) own->setEnabled(false);
            omezeni = kFarInterval;
            return;
        }
        if (own && !own->enabled()) own->setEnabled(true);
    }
    if (Camera* main = Camera::main(world())) {
        distance = glm::distance(transform().position(), main->transform().position());
        omezeni = distance < kNear ? 1 : kFarInterval;
    }
    Camera* cam = kamera.get();
    if (!cam) {
        // The kept camera is gone; the new one is used from the next check on.
        kamera = Camera::main(world());
        return;
    }
    const Vec3 at = transform().position();
    const Vec3 camera = cam->transform().position();
    // Taking the sign's own height keeps it upright, turning only about the vertical axis.
    const Vec3 target(camera.x, at.y, camera.z);
    // Straight above or below the sign there is no direction to turn to.
    if (glm::distance(target, at) > 1e-4f) transform().lookAt(target);
}

// ---- Rotate ----

void Rotate::start() {
    angle = transform().eulerAngles();
}

void Rotate::update() {
    // Scaled by the frame time, so the speed does not depend on the frame rate: a frame of 0.02 s
    // adds 2.
    angle.y += world().time().deltaTime * 100;
    transform().setEulerAngles(angle);
}

// ---- RandomSound ----

void RandomSound::start() {
    audio = getComponent<AudioSource>();
    if (!audio) {
        world().log().error("RandomSound on \"", object().name(),
                            "\": the object has no AudioSource; no sound");
        return;
    }
    if (zvuky.empty()) {
        world().log().warning("RandomSound on \"", object().name(),
                              "\": zvuky (the clips) is empty; no sound");
        return;
    }
    // Relies on range() leaving out its upper bound, and on the empty list having been turned away
    // above.
    audio->clip = zvuky[static_cast<std::size_t>(world().random().range(0, static_cast<int>(zvuky.size())))];
    audio->play();
}

// ---- screenshots ----

std::filesystem::path screenshots::nextFile() {
    AppServices* app = world().service<AppServices>();
    if (!app) return {};
    std::error_code ec;
    std::filesystem::path file;
    // With counter at 0 and files 1 and 2 present, this returns the path for 3, and the next
    // search goes on from there. An error from exists() reads as false and ends the loop.
    do {
        ++counter;
        file = app->screenshotPath(counter);
    } while (std::filesystem::exists(file, ec));
    return file;
}

void screenshots::update() {
    const InputService* input = world().service<InputService>();
    if (!input) return;
    if (input->getKey("space")) world().log().info("space");
    if (!input->getKeyDown("f") && !input->getKeyDown("f12")) return;
    world().log().info("aa");
    const std::filesystem::path file = nextFile();
    if (file.empty()) return;
    if (RenderService* render = world().service<RenderService>()) render->captureScreenshot(file.string());
}

}  // namespace pavouk
