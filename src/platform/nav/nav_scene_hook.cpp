/*
 * Turns a parsed scene into a navigation mesh in two stages. On the loading thread, prepare()
 * collects sources and links into world-space geometry, then reads the mesh from the cache or
 * builds it. The result travels in a preparation object whose apply() gives it to the world's
 * navigation service on the game thread. A null mesh is passed on the same way, so the service
 * doesn't keep the mesh of the scene before.
 */
#include "nav/nav_scene_hook.h"

#include <map>

#include "core/layers.h"
#include "core/log.h"
#include "core/world.h"
#include "nav/nav_cache.h"
#include "nav/nav_sources.h"
#include "nav/navigation_service.h"
#include "scene/field_reader.h"
#include "scene/scene_data.h"

namespace pavouk {

namespace {

// World positions of every object by its absolute path, for link ends given as objects. The same
// placement rule as the scene walk: parent × translation × rotation × scale.
void objectPositions(const std::vector<ObjectDesc>& objects, const Mat4& parent,
                     std::map<std::string, Vec3>& out) {
    for (const ObjectDesc& o : objects) {
        // Scale is part of the matrix handed down, so it stretches the children's offsets: under a
        // parent at x 10 with scale 2, a child at x 1 stands at x 12.
        const Mat4 world = parent * glm::translate(Mat4(1), o.position) * glm::mat4_cast(o.rotation) *
                           glm::scale(Mat4(1), o.scale);
        // Column 3 of the matrix is its translation. emplace keeps the first entry, so of two
        // objects with the same path the earlier in the walk wins.
        out.emplace(o.path, Vec3(world[3]));
        objectPositions(o.children, world, out);
    }
}

// The world position of a link end: the named object's, else the point in the link's axes.
Vec3 linkEnd(const ComponentDesc& desc, const char* field, const Vec3& point, const Mat4& toWorld,
             const std::map<std::string, Vec3>& positions, Log& log) {
    // A field that is absent or not a string goes to the point without a word; only a name that
    // matches no object is logged.
    const auto it = desc.fields.find(field);
    if (it != desc.fields.end() && it->is_string()) {
        const auto found = positions.find(it->get<std::string>());
        if (found != positions.end()) return found->second;
        log.warning("NAV: ", desc.file, ": ", desc.jsonPath, "/", field, ": no object \"",
                    it->get<std::string>(), "\"; the link uses its point instead");
    }
    // The 1 in w makes the link object's translation count, not just its rotation and scale.
    return Vec3(toWorld * Vec4(point, 1));
}

// Owns the mesh between the two threads. apply() moves it out, so a preparation is good for one
// call.
class NavPreparation : public ScenePreparation {
public:
    explicit NavPreparation(std::unique_ptr<NavMesh> mesh) : mesh_(std::move(mesh)) {}
    void apply(World& world) override {
        auto* service = world.service<NavigationService>();
        if (!service) {
            // With no mesh to deliver, a world without the service is no problem and stays
            // unlogged.
            if (mesh_)
                world.log().warning(
                    "NAV: the scene has a navigation mesh but the world has no navigation service");
            return;
        }
        // Also called with null, which replaces the mesh of the previous scene.
        service->setNavMesh(std::move(mesh_));
    }

private:
    std::unique_ptr<NavMesh> mesh_;
};

}  // namespace

// Walks the scene twice, sources first and then links. Disabled components are skipped and not
// counted.
NavGeometry collectNavGeometry(const SceneData& scene, const NavMeshLoader& loadMesh, Log& log,
                               int* sourceCount) {
    NavGeometry geometry;
    const LayerTable layers;  // the sources have no layer fields
    int sources = 0;
    scene.forEachComponent(
        NavMeshSource::kTypeName, [&](const ObjectDesc&, const ComponentDesc& desc, const Mat4& m) {
            if (!desc.enabled) return;
            NavMeshSource source;
            readPlainFields(desc, source, layers);
            // Counted before its mesh is loaded, so a source whose mesh fails still counts. Zero
            // therefore means that the scene has no enabled source, not that loading went wrong.
            ++sources;
            const NavSurface surface{source.walkable, source.area};
            if (source.area < 0 || source.area >= kNavAreaCount)
                log.warning("NAV: ", desc.file, ": ", desc.jsonPath, "/area: ", source.area,
                            " is not an area 0..", kNavAreaCount - 1, "; clamped");
            // A box needs no asset, so it is finished before the mesh checks below.
            if (source.shape == NavSourceShape::Box) {
                geometry.addBox(m, source.center, source.size, surface);
                return;
            }
            std::optional<MeshData> mesh;
            // The order matters: calling an empty std::function throws, so loadMesh is tested
            // before the last branch calls it. That branch loads the mesh within its condition,
            // and each failure leaves the optional empty.
            if (source.mesh.empty())
                log.warning("NAV: ", desc.file, ": ", desc.jsonPath,
                            "/mesh: a Mesh source needs a mesh; left out");
            else if (!loadMesh)
                log.warning("NAV: ", desc.file, ": ", desc.jsonPath, ": no mesh loader for \"",
                            source.mesh.path, "\"; left out");
            else if (!(mesh = loadMesh(source.mesh.path)))
                log.warning("NAV: ", desc.file, ": ", desc.jsonPath, ": cannot load mesh \"",
                            source.mesh.path, "\"; left out");
            if (mesh) geometry.addMesh(m, *mesh, surface);
        });

    std::map<std::string, Vec3> positions;
    bool positionsKnown = false;
    scene.forEachComponent(NavMeshLink::kTypeName,
                           [&](const ObjectDesc&, const ComponentDesc& desc, const Mat4& m) {
                               if (!desc.enabled) return;
                               // The table of positions is filled at the first enabled link and
                               // shared by the rest; a scene without links never pays for the
                               // walk.
                               if (!positionsKnown) {
                                   objectPositions(scene.roots, Mat4(1), positions);
                                   positionsKnown = true;
                               }
                               NavMeshLink link;
                               readPlainFields(desc, link, layers);
                               NavLinkDesc l;
                               // "start" and "end" may name objects; startPoint and endPoint, in
                               // the link object's own axes, are the fallback.
                               l.start = linkEnd(desc, "start", link.startPoint, m, positions, log);
                               l.end = linkEnd(desc, "end", link.endPoint, m, positions, log);
                               l.bidirectional = link.bidirectional;
                               l.width = link.width;
                               l.area = link.area;
                               geometry.addLink(l);
                           });
    if (sourceCount) *sourceCount = sources;
    return geometry;
}

NavSceneHook::NavSceneHook(NavBuildSettings settings, std::filesystem::path cacheDirectory,
                           NavMeshLoader loadMesh, int buildThreads)
    : settings_(settings),
      cacheDirectory_(std::move(cacheDirectory)),
      loadMesh_(std::move(loadMesh)),
      buildThreads_(buildThreads) {}

// Returns a preparation in each case, with a null mesh when there are no sources or none could be
// had, so that apply() still runs.
std::unique_ptr<ScenePreparation> NavSceneHook::prepare(const SceneData& scene, const Content&, Log& log) {
    int sources = 0;
    const NavGeometry geometry = collectNavGeometry(scene, loadMesh_, log, &sources);
    // Links alone don't lead to a build: without a source there is no ground for them to join.
    if (sources == 0) return std::make_unique<NavPreparation>(nullptr);  // no navigation here (a menu)
    NavBuildOptions options;
    options.threads = buildThreads_;
    options.label = scene.name.empty() ? scene.file : scene.name;
    // One cache file per scene: a level edited again and again replaces its entry, not adds to it.
    options.cacheEntry = options.label;
    NavLoadReport report;
    std::unique_ptr<NavMesh> mesh =
        loadOrBuildNavMesh(geometry, settings_, cacheDirectory_, log, options, &report);
    // Adding 0.5 before the cast rounds to the nearest millisecond: 12.6 becomes 13.1 and prints
    // as 13, 12.4 prints as 12.
    if (mesh)
        log.info("NAV: ", options.label, ": navigation mesh ",
                 report.fromCache ? "read from the cache" : "built", " in ",
                 static_cast<int>(report.milliseconds + 0.5), " ms (", mesh->polygonCount(), " polygons, ",
                 mesh->tileCount(), " tiles, ", mesh->linkCount(), " links)");
    return std::make_unique<NavPreparation>(std::move(mesh));
}

}  // namespace pavouk
