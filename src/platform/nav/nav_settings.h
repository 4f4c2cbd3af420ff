#pragma once
// Settings of one navigation mesh build. Every value takes part in the cache key, so changing one
// rebuilds the cached meshes.
//
// The agent values are sized for a human-sized player and the spiders that hunt it: a 0.5 m radius
// (a spider of the biggest kind is about a metre across), 2 m of headroom (a standing player; the
// spiders are lower, so anywhere a player fits a spider fits too), a 0.4 m step (stairs, kerbs,
// fallen rubble) and 45° slopes (ramps and rough terrain). Cells are half the radius across, so
// the erosion from walls is two cells, which keeps corridors between obstacles open without
// making the 200 × 200 m levels expensive to build. Cells are 10 cm high: the mesh surface lies
// within 5 cm above the real ground (the voxel grid is set half a cell low, so level floors at
// round heights land mid-cell), close enough to stand objects on it.

namespace pavouk {

/// How walkable cells are split into regions before polygons are made.
enum class NavPartition {
    Watershed,  ///< best polygons; slowest
    Monotone,   ///< fastest; long thin polygons
    Layers,     ///< in between; no holes or overlaps per tile
};

/// The agent the mesh is built for and the voxel and polygon parameters of the build.
struct NavBuildSettings {
    float agentRadius = 0.5f;     ///< metres kept clear of walls and edges
    float agentHeight = 2.0f;     ///< metres of headroom a walkable cell needs
    float agentMaxClimb = 0.4f;   ///< highest step walked up without a link
    float agentMaxSlope = 45.0f;  ///< steepest walkable slope, degrees

    float cellSize = 0.25f;      ///< voxel width, metres
    float cellHeight = 0.1f;     ///< voxel height, metres; the mesh floats up to half of it above the ground
    int tileSize = 64;           ///< tile width in cells; tiles build in parallel and bound vertex counts
    float regionMinSize = 8;     ///< regions smaller than this many cells (as a side length) are dropped
    float regionMergeSize = 20;  ///< regions smaller than this (side length) merge into neighbours
    float edgeMaxLength = 12;    ///< metres; longer border edges are split
    float edgeMaxError = 1.3f;   ///< cells a simplified border may stray from the raw one
    int vertsPerPoly = 6;        ///< 3..6
    float detailSampleDistance = 6;  ///< cells between height samples of the detail mesh (0: none)
    float detailSampleMaxError = 1;  ///< cell heights a detail surface may stray from the voxels
    NavPartition partition = NavPartition::Watershed;
};

/// Area types: 0 is ordinary ground; scene sources may mark others (for per-area costs and masks).
inline constexpr int kNavAreaCount = 16;
/// A mask of every area.
inline constexpr int kAllNavAreas = (1 << kNavAreaCount) - 1;

}  // namespace pavouk
