/*
 * Parses glTF bytes with tinygltf while controlling which files the parser may open.
 * readGltfModel() installs file callbacks that check every path against a root folder and record
 * the first one refused in a shared Confinement. After the parse that record is looked at first,
 * then the warnings, then the parser's own result.
 */
#include "mesh/gltf_model.h"

#include <string>

#include "core/content.h"
#include "core/log.h"
#include "core/text.h"

namespace pavouk {

namespace {
// Images are not needed for geometry or motion; keep them undecoded so a missing picture fails nothing.
bool skipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
               void*) {
    // tinygltf takes false for a failed image, so claiming success without decoding lets the load
    // go on.
    return true;
}

// The folder a model's buffers and images may come from, and the first file refused outside it.
struct Confinement {
    std::filesystem::path root;
    std::string refused;
};

// A path outside the root is reported as not existing. The refusal is recorded here as well as in
// confinedRead(), because tinygltf may give up on a missing file before trying to read it.
bool confinedExists(const std::string& file, void* data) {
    auto& c = *static_cast<Confinement*>(data);
    if (!pathInside(c.root, file)) {
        if (c.refused.empty()) c.refused = file;
        return false;
    }
    return tinygltf::FileExists(file, nullptr);
}

bool confinedRead(std::vector<unsigned char>* out, std::string* err, const std::string& file, void* data) {
    auto& c = *static_cast<Confinement*>(data);
    if (!pathInside(c.root, file)) {
        if (c.refused.empty()) c.refused = file;
        // `err` may be null, and may already hold earlier messages, so the text is appended.
        if (err) *err += "the file is outside the content folder\n";
        return false;
    }
    return tinygltf::ReadWholeFile(out, err, file, nullptr);
}

// Loading never needs to write, so the write callback always fails.
bool refuseWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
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

// Input shorter than four bytes, empty input included, counts as text and goes to the JSON reader.
bool isBinaryGltf(std::string_view bytes) {
    return bytes.size() >= 4 && bytes.substr(0, 4) == "glTF";
}

std::optional<tinygltf::Model> readGltfModel(std::string_view bytes, std::string_view file,
                                             const std::filesystem::path& baseDir, std::string_view prefix,
                                             Log& log, const std::filesystem::path& contentRoot) {
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(&skipImage, nullptr);
    // Buffer and image uris are files too: none may lead out of the content folder ("../", absolute
    // paths, links), whatever the model says.
    Confinement confinement{contentRoot.empty() ? baseDir : contentRoot, {}};
    // tinygltf keeps the pointer to `confinement` and passes it to each callback as `data`, so it
    // has to live as long as the load calls do.
    loader.SetFsCallbacks(
        {&confinedExists, &tinygltf::ExpandFilePath, &confinedRead, &refuseWrite, &confinement});
    tinygltf::Model model;
    std::string err, warn;
    const bool ok = isBinaryGltf(bytes)
                        ? loader.LoadBinaryFromMemory(&model, &err, &warn,
                                                      reinterpret_cast<const unsigned char*>(bytes.data()),
                                                      static_cast<unsigned>(bytes.size()), baseDir.string())
                        : loader.LoadASCIIFromString(&model, &err, &warn, bytes.data(),
                                                     static_cast<unsigned>(bytes.size()), baseDir.string());
    // Comes before the test of `ok`, because the parser can carry on without some files, such as
    // images, and report success. A refused path turns the model down either way, and the message
    // names the path rather than a general parse error.
    if (!confinement.refused.empty()) {
        log.error(prefix, ": ", escapeText(file), ": refers to ", quoteText(confinement.refused),
                  ", outside the content folder");
        return std::nullopt;
    }
    // Warnings are logged even when the load failed, as they may help to explain the error that
    // follows.
    if (!warn.empty()) log.warning(prefix, ": ", escapeText(file), ": ", escapeText(warn));
    if (!ok) {
        log.error(prefix, ": ", escapeText(file),
                  ": not a readable glTF file: ", err.empty() ? "unknown error" : escapeText(err));
        return std::nullopt;
    }
    return model;
}

}  // namespace pavouk
