#pragma once
// The build list (content/build.json): the scenes of the game with their build positions, and the
// names of the content's own layers.
//     {"layers": {"8": "Player", ...}, "scenes": [{"name": "loading", "file": "scenes/loading.json"}, ...]}

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pavouk {

class Content;
class Log;
class LayerTable;

struct BuildEntry {
    std::string name;  ///< the scene's name, e.g. "Hra 2"
    std::string file;  ///< its content path
};

class BuildList {
public:
    /// Reads and checks the build list; nothing (with the reason logged) when it is missing or bad.
    /// Layer names are written into `layers`.
    static std::optional<BuildList> load(const Content& content, Log& log, LayerTable& layers,
                                         std::string_view file = "build.json");
    /// A list made in code (tests).
    explicit BuildList(std::vector<BuildEntry> entries) : entries_(std::move(entries)) {}

    [[nodiscard]] const std::vector<BuildEntry>& entries() const { return entries_; }
    /// The build position of a scene name, or -1.
    [[nodiscard]] int find(std::string_view name) const;

private:
    BuildList() = default;
    std::vector<BuildEntry> entries_;
};

}  // namespace pavouk
