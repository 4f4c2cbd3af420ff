#pragma once
// Scene components that feed the navigation mesh build. They do nothing while the game runs: the
// load hook reads them from the parsed scene on the loading thread.

#include "core/world.h"

namespace pavouk {

/// The geometry of a navigation source.
enum class NavSourceShape {
    Box,   ///< a box of `size` around `center`
    Mesh,  ///< the triangles of the `mesh` asset
};

template <>
struct EnumTraits<NavSourceShape> {
    static constexpr std::array values{std::pair{std::string_view("Box"), NavSourceShape::Box},
                                       std::pair{std::string_view("Mesh"), NavSourceShape::Mesh}};
};

/// Geometry the navigation mesh is built from, in its object's axes: ground to walk on (its
/// surfaces flat enough to walk) or an obstacle that nothing walks on or under.
class NavMeshSource : public Component {
public:
    static constexpr std::string_view kTypeName = "NavMeshSource";
    static void describe(TypeBuilder<NavMeshSource>& t) {
        t.field("shape", &NavMeshSource::shape)
            .field("center", &NavMeshSource::center)
            .field("size", &NavMeshSource::size)
            .field("mesh", &NavMeshSource::mesh)
            .field("walkable", &NavMeshSource::walkable)
            .field("area", &NavMeshSource::area);
    }

    NavSourceShape shape = NavSourceShape::Box;
    Vec3 center{0};
    Vec3 size{1};
    AssetRef mesh;         ///< for the Mesh shape
    bool walkable = true;  ///< false: an obstacle
    int area = 0;          ///< area type of walkable ground, 0..15
};

/// An off-mesh link: agents may cross between its two ends though no walkable ground joins them
/// (a jump across a gap, a drop from a ledge). Each end is an object's position, or when no object
/// is set a point in this object's axes. The ends must lie within a step height of the ground.
class NavMeshLink : public Component {
public:
    static constexpr std::string_view kTypeName = "NavMeshLink";
    static void describe(TypeBuilder<NavMeshLink>& t) {
        t.field("start", &NavMeshLink::start)
            .field("end", &NavMeshLink::end)
            .field("startPoint", &NavMeshLink::startPoint)
            .field("endPoint", &NavMeshLink::endPoint)
            .field("bidirectional", &NavMeshLink::bidirectional)
            .field("width", &NavMeshLink::width)
            .field("area", &NavMeshLink::area);
    }

    ObjectRef start;
    ObjectRef end;
    Vec3 startPoint{0, 0, -1};
    Vec3 endPoint{0, 0, 1};
    bool bidirectional = true;
    float width = 0;  ///< across the link; wide links become several side by side
    int area = 0;
};

}  // namespace pavouk
