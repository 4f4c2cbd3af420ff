// Pictures under the software renderer (offscreen GL): a car's explosion and a house collapsing in
// its dust, written to <build>/destruction_out/. The checks look for the fire and the dust.

#include <stb_image.h>

#include <cstdlib>

#include "destruction/destrukce_domu.h"
#include "destruction/exploze_auta.h"
#include "destruction_fixture.h"
#include "mesh/mesh_library.h"
#include "mesh/primitives.h"
#include "render/camera.h"
#include "render/mesh_renderer.h"
#include "render/particle_system.h"

namespace pavouk::destruction_test {
namespace {

// Decoded screenshot as tightly packed RGBA bytes, four to a pixel. A file that could not be read
// leaves `rgba` empty, so counts over it are 0.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    /// Pixels that `pick` accepts.
    template <class F>
    int count(F pick) const {
        int n = 0;
        // The predicate's bool is added as 0 or 1, and alpha is not passed on. The `i + 3` bound
        // keeps the reads of one pixel inside the buffer.
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) n += pick(rgba[i], rgba[i + 1], rgba[i + 2]);
        return n;
    }
};

Picture readPicture(const std::string& path) {
    Picture p;
    int channels = 0;
    // The last argument asks stb_image for four channels whatever the file holds, which is why the
    // size below uses 4 and not `channels`.
    unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 4);
    if (data) {
        // The pixels are copied into the vector, so the decoder's buffer can be released right
        // after.
        p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 4);
        stbi_image_free(data);
    }
    return p;
}

// Accepts bright orange and yellow. (255, 160, 40) passes, while white fails on its blue. The gap
// between red and blue matters near the limits: (210, 100, 115) is refused because 210 is not
// above 215.
bool fiery(int r, int g, int b) {
    return r > 200 && g > 90 && b < 120 && r > b + 100;
}

struct PictureTest : DestructionWorld {
    RenderService* render = nullptr;
    std::filesystem::path out = std::filesystem::path(PAVOUK_BINARY_DIR) / "destruction_out";

    PictureTest() {
        copyGameDestructionContent();
        std::filesystem::create_directories(out);
        // SDL reads the driver from the environment when video starts, so this has to come before
        // the render service is created.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        RenderOptions options;
        options.window.width = 640;
        options.window.height = 360;
        options.window.vsync = false;
        // When no service can be created `render` stays null, and the test body asserts on that
        // before it takes a picture. Otherwise the world owns the service and `render` merely
        // points to it.
        if (auto service = RenderService::create(world, options))
            render = &world.addService(std::move(service));
        MeshLibrary::of(world).add("test/ground", makeBox({120, 1, 120}));
        // One unit thick and centred at -0.5, so its top lies at y = 0, where the car and the
        // house are placed.
        BoxCollider& ground = box("Ground", {0, -0.5f, 0}, {120, 1, 120});
        auto& look = ground.object().addComponent<MeshRenderer>();
        look.mesh = {"test/ground"};
        look.material = {"materials/ground_grass.json"};
        SceneObject& cam = object("Main Camera", {2, 5, -20});
        cam.setTag("MainCamera");
        // The aim at x = 2 is halfway between the car at x = 6 and the house at x = -2, which
        // keeps both in view.
        cam.transform().lookAt({2, 2.5f, 0});
        cam.addComponent<Camera>().fieldOfView = 55;
    }
    // Asks for the capture first, then steps so that frames are drawn, and reads the file last.
    // Each picture therefore moves the simulation on by two steps, which count towards the timings
    // in the test.
    Picture shoot(const std::string& name) {
        const std::string path = (out / name).string();
        render->captureScreenshot(path);
        steps(2);
        return readPicture(path);
    }
};

TEST_F(PictureTest, CarExplosionAndCollapsingHouse) {
    ASSERT_NE(render, nullptr) << "no offscreen GL context";
    SceneObject* car =
        templates->spawn({"templates/destruction/car_sedan_red.json"}, {6, 0, -6}, eulerToQuat({0, 60, 0}));
    SceneObject* house =
        templates->spawn({"templates/destruction/house_small.json"}, {-2, 0, 2}, eulerToQuat({0, 15, 0}));
    ASSERT_TRUE(car && house);
    steps(3);
    // The baseline for the later comparisons, taken before any damage and from the same camera
    // position.
    const Picture calm = shoot("calm.png");
    ASSERT_GT(calm.width, 0);

    car->sendMessageUpwards(msg::Damage, 150.0f);
    steps(6);
    const Picture blast = shoot("car_explosion.png");
    // Compared with the calm picture, so that warm colours already in the scene do not count as
    // fire.
    EXPECT_GT(blast.count(fiery), calm.count(fiery) + 200) << "the fireball shows";

    house->sendMessageUpwards(msg::Damage, 200.0f);
    steps(50);  // about a third of the way down, bursts and dust around it
    const Picture collapse = shoot("house_collapse.png");
    ASSERT_TRUE(house->getComponent<Destrukce_domu>()->dead);
    SceneObject* dust = house->getComponent<Destrukce_domu>()->destructionEmitter.get();
    ASSERT_NE(dust, nullptr);
    EXPECT_GT(dust->getComponent<ParticleSystem>()->particleCount(), 50u) << "dust covers the footprint";
    int changed = 0;
    // A pixel counts as changed when its red and green differences add up to more than 60. Red 120
    // to 90 and green 110 to 75 give 30 + 35 = 65, which counts.
    for (std::size_t i = 0; i + 3 < calm.rgba.size(); i += 4)
        changed +=
            std::abs(calm.rgba[i] - collapse.rgba[i]) + std::abs(calm.rgba[i + 1] - collapse.rgba[i + 1]) >
            60;
    // A twentieth of the picture: at 640 x 360 more than 11520 pixels must differ.
    EXPECT_GT(changed, calm.width * calm.height / 20) << "the house sank and dust covers its place";

    // When the dust has settled: the burnt wreck, and the rubble where the house stood.
    const ObjectRef houseRef(house);
    // Copied while the house still exists, because the rubble is looked up by this name after the
    // house is gone.
    const std::string houseName = house->name();
    // Stops as soon as the reference goes empty, so the 600 steps are an upper limit and not a
    // fixed wait.
    for (int i = 0; i < 600 && houseRef; ++i) steps(1);
    ASSERT_FALSE(houseRef);
    steps(200);
    const Picture after = shoot("wreck_and_rubble.png");
    ASSERT_NE(world.find(houseName + " rubble"), nullptr);
    EXPECT_EQ(car->getComponent<MeshRenderer>()->mesh.path, "meshes/vehicles/car_sedan_wreck.json");
    // The red paint is gone to soot.
    auto red = [](int r, int g, int b) { return r > 150 && g < 80 && b < 80; };
    // Integer division: 403 red pixels before allow at most 99 after. The calm picture needs at
    // least four, or the limit is 0 and the check cannot pass.
    EXPECT_LT(after.count(red), calm.count(red) / 4) << "the wreck is no longer red";

    // A closer look at the pile.
    SceneObject* cam = world.find("Main Camera");
    // The camera moves last, since the earlier pictures are compared with one another and need the
    // same view.
    cam->transform().setPosition({-2, 4, -7});
    cam->transform().lookAt({-2, 0.5f, 2});
    steps(2);
    const Picture close = shoot("rubble.png");
    EXPECT_GT(close.width, 0);
}

}  // namespace
}  // namespace pavouk::destruction_test
