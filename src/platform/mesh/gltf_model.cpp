#include "mesh/gltf_model.h"

#include <string>

#include "core/log.h"

namespace pavouk {

namespace {
// Images are not needed for geometry or motion; keep them undecoded so a missing picture fails nothing.
bool skipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
               void*) {
    return true;
}
}  // namespace

int gltfComponentCount(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR:
            return 1;
        case TINYGLTF_TYPE_VEC2:
            return 2;
        case TINYGLTF_TYPE_VEC3:
            return 3;
        case TINYGLTF_TYPE_VEC4:
            return 4;
        default:
            return 0;
    }
}

bool isBinaryGltf(std::string_view bytes) {
    return bytes.size() >= 4 && bytes.substr(0, 4) == "glTF";
}

std::optional<tinygltf::Model> readGltfModel(std::string_view bytes, std::string_view file,
                                             const std::filesystem::path& baseDir, std::string_view prefix,
                                             Log& log) {
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(&skipImage, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    const bool ok = isBinaryGltf(bytes)
                        ? loader.LoadBinaryFromMemory(&model, &err, &warn,
                                                      reinterpret_cast<const unsigned char*>(bytes.data()),
                                                      static_cast<unsigned>(bytes.size()), baseDir.string())
                        : loader.LoadASCIIFromString(&model, &err, &warn, bytes.data(),
                                                     static_cast<unsigned>(bytes.size()), baseDir.string());
    if (!warn.empty()) log.warning(prefix, ": ", file, ": ", warn);
    if (!ok) {
        log.error(prefix, ": ", file, ": not a readable glTF file: ", err.empty() ? "unknown error" : err);
        return std::nullopt;
    }
    return model;
}

}  // namespace pavouk
