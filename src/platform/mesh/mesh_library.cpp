#include "mesh/mesh_library.h"

#include <nlohmann/json.hpp>

#include "core/json_file.h"

#include "core/content.h"
#include "core/log.h"
#include "core/world.h"
#include "mesh/gltf_loader.h"
#include "mesh/mesh_ops.h"
#include "mesh/recipe.h"

namespace pavouk {

MeshLibrary::MeshLibrary(const Content* content, Log& log) : content_(content), log_(log) {
    auto f = makeAsset("", makeFallbackMesh());
    f->fallback = true;
    fallback_ = std::move(f);
}

MeshLibrary& MeshLibrary::of(World& world) {
    if (auto* library = world.service<MeshLibrary>()) return *library;
    return world.addService(std::make_unique<MeshLibrary>(world.service<Content>(), world.log()));
}

std::shared_ptr<MeshAsset> MeshLibrary::makeAsset(std::string path, MeshData data) {
    auto a = std::make_shared<MeshAsset>();
    a->path = std::move(path);
    // Bounds are read before the next line moves `data` away.
    a->bounds = computeBounds(data);
    a->data = std::move(data);
    a->id = nextId_++;
    return a;
}

std::shared_ptr<const MeshAsset> MeshLibrary::load(std::string_view path) {
    std::lock_guard lock(mutex_);
    if (const auto it = cache_.find(std::string(path)); it != cache_.end()) return it->second;
    // No iterator is kept across this call: nested includes insert into cache_ and may rehash it.
    auto asset = loadUncached(std::string(path), 0);
    cache_.emplace(std::string(path), asset);
    return asset;
}

std::shared_ptr<const MeshAsset> MeshLibrary::loadUncached(const std::string& path, int depth) {
    if (path.empty()) {
        log_.error("MESH: an empty mesh path; drawing the stand-in box");
        return fallback_;
    }
    if (!content_) {
        log_.error("MESH: \"", path, "\": no content folder to load from; drawing the stand-in box");
        return fallback_;
    }
    const auto bytes = content_->readText(path, log_);
    if (!bytes) {
        log_.error("MESH: \"", path, "\" could not be read; drawing the stand-in box");
        return fallback_;
    }
    std::optional<MeshData> mesh;
    const auto file = content_->resolve(path);
    const std::filesystem::path dir = file ? file->parent_path() : content_->root();
    if (isBinaryGltf(*bytes)) {
        mesh = loadGltfMesh(*bytes, path, dir, log_, content_->root());
    } else {
        JsonError notJson;  // the recipe reader says what is wrong with it
        const auto doc = parseJson(*bytes, notJson);
        // Text that does not parse, or has no "asset" key, goes to the recipe reader, which
        // reports the error.
        if (doc && doc->is_object() && doc->contains("asset")) {
            mesh = loadGltfMesh(*bytes, path, dir, log_, content_->root());
        } else {
            const RecipeIncluder include = [this](std::string_view inner,
                                                  int innerDepth) -> std::optional<MeshData> {
                // Included parts go through the cache too; a failed one fails the including recipe.
                std::shared_ptr<const MeshAsset> a;
                // Looks in the cache directly instead of calling load(), which would restart the
                // depth at 0.
                if (const auto it = cache_.find(std::string(inner)); it != cache_.end())
                    a = it->second;
                else
                    cache_.emplace(std::string(inner), a = loadUncached(std::string(inner), innerDepth));
                if (a->fallback) return std::nullopt;
                return a->data;
            };
            mesh = buildMeshRecipe(*bytes, path, log_, include, depth);
        }
    }
    if (mesh) {
        if (const std::string why = validateMesh(*mesh); !why.empty()) {
            log_.error("MESH: ", path, ": ", why);
            mesh.reset();
        } else if (mesh->empty()) {
            log_.error("MESH: ", path, ": holds no triangles");
            mesh.reset();
        }
    }
    if (!mesh) {
        log_.error("MESH: \"", path, "\" failed to load; drawing the stand-in box");
        return fallback_;
    }
    return makeAsset(path, std::move(*mesh));
}

std::shared_ptr<const MeshData> MeshLibrary::loadData(std::string_view path) {
    auto asset = load(path);
    if (asset->fallback) return nullptr;
    // Aliasing pointer: it points at the triangles but owns the whole asset, so they survive
    // clear().
    return std::shared_ptr<const MeshData>(asset, &asset->data);
}

std::shared_ptr<const MeshAsset> MeshLibrary::add(std::string path, MeshData data) {
    std::lock_guard lock(mutex_);
    // The path is copied here because the next line still needs it as the key.
    std::shared_ptr<const MeshAsset> a = makeAsset(path, std::move(data));
    cache_[std::move(path)] = a;
    return a;
}

bool MeshLibrary::contains(std::string_view path) const {
    std::lock_guard lock(mutex_);
    return cache_.count(std::string(path)) != 0;
}

void MeshLibrary::clear() {
    std::lock_guard lock(mutex_);
    // nextId_ keeps counting, so a mesh loaded again gets a fresh id and cannot match a GPU cache
    // entry of the old one.
    cache_.clear();
}

}  // namespace pavouk
