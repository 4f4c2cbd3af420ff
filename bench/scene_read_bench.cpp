// Reading one scene whose objects sit in one long list: the time per object must stay flat as the
// list grows (a reader that checks nesting per value once made it grow with the list's length).
// Prints one line per size: objects, bytes, total milliseconds and microseconds per object.

#include <chrono>
#include <cstdio>
#include <string>

#include "core/content.h"
#include "core/layers.h"
#include "core/log.h"
#include "core/world.h"
#include "scene/scene_parser.h"

namespace pavouk {
namespace {

class Marker : public Component {
public:
    static constexpr std::string_view kTypeName = "Marker";
    static void describe(TypeBuilder<Marker>& t) { t.field("hp", &Marker::hp); }
    float hp = 0;
};

std::string sceneText(int objects) {
    std::string text = "{\"scene\": \"bench\", \"objects\": [\n";
    for (int i = 0; i < objects; ++i) {
        if (i) text += ",\n";
        text += "{\"name\": \"o" + std::to_string(i) + "\", \"position\": [" + std::to_string(i % 97) +
                ", 0, 1.5], \"components\": [{\"type\": \"Marker\", \"hp\": 3}]}";
    }
    return text + "]}";
}

}  // namespace
}  // namespace pavouk

int main() {
    using namespace pavouk;
    Log log;
    World world(log);
    world.types().add<Marker>();
    const Content content("");
    ParseLimits limits;
    limits.maxObjects = 1000000;
    limits.maxFileBytes = 256u << 20;
    std::printf("%10s %12s %10s %14s\n", "objects", "bytes", "ms", "us/object");
    for (const int n : {5000, 20000, 200000}) {
        const std::string text = sceneText(n);
        SceneParser parser(world.types(), world.layers(), content, log, limits);
        const auto started = std::chrono::steady_clock::now();
        const auto data = parser.parseSceneText("bench.json", text);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        if (!data || data->roots.size() != static_cast<std::size_t>(n)) {
            std::fprintf(stderr, "the %d-object scene was not read\n", n);
            return 1;
        }
        std::printf("%10d %12zu %10.1f %14.2f\n", n, text.size(), ms, ms * 1000.0 / n);
    }
    return 0;
}
