#pragma once
// Graphics quality levels 0 (fastest) to 5 (best). A level sets the resolution the scene is drawn
// at, the kind of shadows and the particle budget; a change applies from the next frame on.

#include <string>
#include <vector>

namespace pavouk {

class Log;

enum class ShadowQuality {
    Off,
    Blob,  ///< a soft dark patch under each shadow caster
    Map,   ///< a sun shadow map around the camera
};

/// What one quality level sets.
struct QualityLevel {
    std::string name;
    float resolutionScale = 1;  ///< the scene is drawn at this part of the window size, then scaled up
    ShadowQuality shadows = ShadowQuality::Map;
    int shadowMapSize = 1024;   ///< pixels per side, for ShadowQuality::Map
    int particleBudget = 1000;  ///< live particles of all emitters together
    int msaaSamples = 0;        ///< multisampling of the scene (0: off)
    /// Where a software rasteriser draws (no GPU: every pixel costs processor time), the level draws
    /// the scene at this scale at most, without multisampling, and with a shadow map of at most this
    /// size; the picture is scaled up to the window, the interface drawn at full size over it.
    float softwareScale = 0.5f;
    int softwareShadowMapSize = 1024;
};

/// `level` as a software rasteriser draws it (see QualityLevel::softwareScale).
[[nodiscard]] QualityLevel forSoftwareRasteriser(const QualityLevel& level);

/// The renderer's savings, all on by default. Each can be switched off (the render benchmark does, one
/// at a time, to measure what it buys); the picture is the same either way.
struct RenderTuning {
    int framesInFlight = 2;       ///< frames drawn ahead of the screen before the next waits (0: unbounded)
    bool frustumCulling = true;   ///< meshes outside a camera's view are not drawn
    bool instancing = true;       ///< meshes of one mesh and material drawn in one call
    bool shadowCache = true;      ///< the sun's shadow map of unmoving casters kept between frames
    bool softwareScaling = true;  ///< a software rasteriser draws at the level's software scale
    bool meshChunks = true;       ///< a large mesh (the ground) is drawn in pieces: culled, shaded as needed
};

class QualitySettings {
public:
    /// The six levels, starting at `initialLevel`.
    explicit QualitySettings(Log& log, int initialLevel = 3);

    /// Switches to level `index`; an index out of range is clamped to 0..5 with a warning.
    void setQualityLevel(int index);
    [[nodiscard]] int qualityLevel() const { return current_; }
    /// Names of the levels in order ("Very Low" … "Ultra").
    [[nodiscard]] std::vector<std::string> names() const;
    [[nodiscard]] int levelCount() const { return static_cast<int>(levels_.size()); }
    [[nodiscard]] const QualityLevel& current() const { return levels_[static_cast<std::size_t>(current_)]; }
    [[nodiscard]] const QualityLevel& level(int index) const;

private:
    Log& log_;
    std::vector<QualityLevel> levels_;
    int current_ = 0;
};

}  // namespace pavouk
