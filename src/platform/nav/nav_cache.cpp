/*
 * Keeps built navigation meshes on disk and loads them back as long as their input is unchanged.
 * loadOrBuildNavMesh hashes geometry and settings into a key, tries the cache file, and on a miss,
 * a stale file or a damaged one builds the mesh and saves it. A file is a header, then a record
 * and raw Detour data per tile, then a checksum over all that precedes it. The same hash serves
 * for the key and the checksum. Structures are written as they lie in memory, so a change to their
 * layout calls for a new kNavCacheFormat.
 */
#include "nav/nav_cache.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include "core/log.h"
#include "nav/nav_mesh_internal.h"

namespace pavouk {

namespace {

constexpr char kMagic[8] = {'P', 'V', 'K', 'N', 'A', 'V', 'M', 'C'};
// Checked before the buffer is allocated, so an absurdly large file cannot exhaust memory.
constexpr std::size_t kMaxFileBytes = 512u << 20;

// A 64-bit hash of a byte stream, eight bytes at a time. Not for security: it names cache files and
// catches damage.
class Hasher {
public:
    // Collects input in word_ and mixes it in whenever eight bytes are full. How the input is
    // divided between calls makes no difference: 3 bytes and then 5 hash like 8 at once. Callers
    // that hash several arrays therefore add their lengths too.
    void bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        length_ += n;
        while (n > 0) {
            const std::size_t take = std::min(n, 8 - fill_);
            std::memcpy(reinterpret_cast<unsigned char*>(&word_) + fill_, p, take);
            fill_ += take, p += take, n -= take;
            if (fill_ == 8) flush();
        }
    }
    template <class T>
    void value(const T& v) {
        // The object's raw bytes are hashed, padding included, so pass types without padding or
        // equal values may hash differently.
        static_assert(std::is_trivially_copyable_v<T>);
        bytes(&v, sizeof v);
    }
    // Flushes a part-filled word padded with zeros. The length tells such inputs apart: one zero
    // byte and two zero bytes leave the same word but differ in length_. A second call gives the
    // same result, but bytes added after a digest would start a new word and no longer match a
    // hash made in one run.
    [[nodiscard]] std::uint64_t digest() {
        if (fill_ > 0) flush();
        return mix(state_ ^ length_);
    }

private:
    // Each step can be reversed, so two different words never mix to the same value.
    static std::uint64_t mix(std::uint64_t k) {
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdULL;
        k ^= k >> 33;
        k *= 0xc4ceb9fe1a85ec53ULL;
        k ^= k >> 33;
        return k;
    }
    void flush() {
        state_ = (state_ ^ mix(word_)) * 0x9E3779B97F4A7C15ULL;
        // A rotation left by 27 bits (27 + 37 = 64), which brings the well-mixed high bits down
        // before the next multiplication.
        state_ = (state_ << 27) | (state_ >> 37);
        // The word must be cleared, because bytes() overwrites only the bytes it receives and
        // digest() counts on zeros in the rest.
        word_ = 0;
        fill_ = 0;
    }
    std::uint64_t state_ = 0x6a09e667f3bcc908ULL;
    std::uint64_t word_ = 0;
    std::size_t fill_ = 0;
    std::uint64_t length_ = 0;
};

// The start of the file, copied to and from memory as it is. The fields add up to 80 bytes, and
// `reserved` fills the last 4 of them, where the compiler would otherwise put padding with
// unspecified content that the checksum would cover.
struct FileHeader {
    char magic[8];
    std::uint32_t format;
    std::uint32_t tileCount;
    std::uint64_t key;
    float orig[3];
    float tileWidth;
    float tileHeight;
    std::int32_t maxTiles;
    std::int32_t maxPolys;
    float boundsMin[3];
    float boundsMax[3];
    std::uint32_t reserved;
};

// Stands before each tile's data. The position repeats what the tile's own header says, and parse
// compares the two.
struct TileRecord {
    std::int32_t x;
    std::int32_t y;
    std::int32_t size;
    std::uint32_t reserved;
};

// The size a tile's data must have for the counts in its header (the layout addTile assumes).
std::size_t expectedTileSize(const dtMeshHeader& h) {
    // Rounds up to a multiple of 4, as Detour does for each section of a tile: 5 becomes 8, and 8
    // stays 8.
    const auto a4 = [](std::size_t x) { return (x + 3) & ~std::size_t{3}; };
    // The counts must not be negative, or the conversion would wrap to a huge size; parse tests
    // them before it calls this.
    const auto n = [](int c) { return static_cast<std::size_t>(c); };
    return a4(sizeof(dtMeshHeader)) + a4(sizeof(float) * 3 * n(h.vertCount)) +
           a4(sizeof(dtPoly) * n(h.polyCount)) + a4(sizeof(dtLink) * n(h.maxLinkCount)) +
           a4(sizeof(dtPolyDetail) * n(h.detailMeshCount)) + a4(sizeof(float) * 3 * n(h.detailVertCount)) +
           a4(4 * n(h.detailTriCount)) + a4(sizeof(dtBVNode) * n(h.bvNodeCount)) +
           a4(sizeof(dtOffMeshConnection) * n(h.offMeshConCount));
}

bool readWholeFile(const std::filesystem::path& file, std::vector<unsigned char>& out, std::string& why) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        why = "cannot read its size (" + ec.message() + ")";
        return false;
    }
    if (size > kMaxFileBytes) {
        why = "it is " + std::to_string(size) + " bytes, more than a navigation mesh can be";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    out.resize(static_cast<std::size_t>(size));
    // A file that has shrunk since its size was taken fails here, since read() reports an error
    // when it gets fewer bytes than asked. An empty file passes and is refused by parse for its
    // length.
    if (!in || !in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()))) {
        why = "cannot read it";
        return false;
    }
    return true;
}

// Parses and checks a whole file; on any failure `why` says what is wrong, and `stale` is set when the
// file is sound but holds another input's mesh (or another format's).
std::unique_ptr<NavMesh::Impl> parse(const std::vector<unsigned char>& bytes, std::uint64_t key,
                                     std::string& why, bool& stale) {
    stale = false;
    // The smallest possible file is a header of 80 bytes and a checksum of 8, so the copies below
    // stay inside the buffer.
    if (bytes.size() < sizeof(FileHeader) + sizeof(std::uint64_t)) {
        why = "it is too short (" + std::to_string(bytes.size()) + " bytes)";
        return nullptr;
    }
    const std::size_t body = bytes.size() - sizeof(std::uint64_t);
    std::uint64_t stored = 0;
    std::memcpy(&stored, bytes.data() + body, sizeof stored);
    Hasher check;
    check.bytes(bytes.data(), body);
    FileHeader h{};
    std::memcpy(&h, bytes.data(), sizeof h);
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) {
        why = "it is not a navigation mesh cache file";
        return nullptr;
    }
    // Tested before the checksum, since another format may compute or place that differently; such
    // a file counts as outdated, not damaged.
    if (h.format != kNavCacheFormat) {
        why = "it has format " + std::to_string(h.format) + ", not " + std::to_string(kNavCacheFormat);
        stale = true;
        return nullptr;
    }
    // The checksum before the key: a flipped bit in the key is damage, not another level.
    if (check.digest() != stored) {
        why = "its checksum does not match (the file is damaged)";
        return nullptr;
    }
    if (h.key != key) {
        why = "it was built from other input (the level or the build settings changed)";
        stale = true;
        return nullptr;
    }
    // A mesh cannot hold more tiles than it has slots for, and the two counts are signed in the
    // file, so zero and negative values are refused before init sees them.
    if (h.maxTiles <= 0 || h.maxPolys <= 0 || h.tileCount > static_cast<std::uint32_t>(h.maxTiles)) {
        why = "its tile table is inconsistent";
        return nullptr;
    }

    auto impl = std::make_unique<NavMesh::Impl>();
    impl->mesh = dtAllocNavMesh();
    dtNavMeshParams params{};
    std::memcpy(params.orig, h.orig, sizeof params.orig);
    params.tileWidth = h.tileWidth;
    params.tileHeight = h.tileHeight;
    params.maxTiles = h.maxTiles;
    params.maxPolys = h.maxPolys;
    if (!impl->mesh || dtStatusFailed(impl->mesh->init(&params))) {
        why = "its mesh parameters are invalid";
        return nullptr;
    }
    impl->bounds = {Vec3(h.boundsMin[0], h.boundsMin[1], h.boundsMin[2]),
                    Vec3(h.boundsMax[0], h.boundsMax[1], h.boundsMax[2])};
    // Offset of the next unread byte. It never passes `body`, so `body - at` below cannot wrap
    // around.
    std::size_t at = sizeof(FileHeader);
    for (std::uint32_t i = 0; i < h.tileCount; ++i) {
        TileRecord r{};
        if (at + sizeof r > body) {
            why = "tile " + std::to_string(i) + " is cut off";
            return nullptr;
        }
        std::memcpy(&r, bytes.data() + at, sizeof r);
        at += sizeof r;
        const auto size = static_cast<std::size_t>(r.size);
        // A negative size has already become a huge number in `size`, but the first comparison,
        // made on the signed value, catches it.
        if (r.size < static_cast<std::int32_t>(sizeof(dtMeshHeader)) || size > body - at) {
            why = "tile " + std::to_string(i) + " is cut off";
            return nullptr;
        }
        // Copied into a local because the bytes in the buffer need not be aligned for the
        // structure.
        dtMeshHeader th{};
        std::memcpy(&th, bytes.data() + at, sizeof th);
        // addTile works out its section pointers from these counts, so they must account for the
        // data's size exactly. The size comparison stands last because it relies on the sign tests
        // before it.
        if (th.magic != DT_NAVMESH_MAGIC || th.version != DT_NAVMESH_VERSION || th.x != r.x || th.y != r.y ||
            th.polyCount < 0 || th.polyCount > h.maxPolys || th.vertCount < 0 || th.maxLinkCount < 0 ||
            th.detailMeshCount < 0 || th.detailVertCount < 0 || th.detailTriCount < 0 || th.bvNodeCount < 0 ||
            th.offMeshConCount < 0 || th.offMeshConCount > th.polyCount || expectedTileSize(th) != size) {
            why = "tile " + std::to_string(i) + " has a damaged header";
            return nullptr;
        }
        // The mesh needs a buffer of its own: it outlives `bytes`, addTile writes links into it,
        // and the mesh later releases it with dtFree, so it has to come from dtAlloc.
        auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        if (!data) {
            why = "out of memory";
            return nullptr;
        }
        std::memcpy(data, bytes.data() + at, size);
        at += size;
        if (dtStatusFailed(impl->mesh->addTile(data, r.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            // A refused tile does not pass to the mesh, so it is freed here; tiles added earlier
            // already belong to the mesh.
            dtFree(data);
            why = "tile " + std::to_string(i) + " was refused by the mesh";
            return nullptr;
        }
    }
    // Bytes left over mean the tile count and the content disagree, so the whole file is refused.
    if (at != body) {
        why = "it has " + std::to_string(body - at) + " bytes after its last tile";
        return nullptr;
    }
    // Settings, key and link index are not filled in yet; loadNavMeshCache does that.
    return impl;
}

// `p` must not point into `out`, since the insertion may move the vector's storage.
void appendBytes(std::vector<unsigned char>& out, const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    out.insert(out.end(), b, b + n);
}

// Writes `bytes` to a temporary file beside `file`, flushes it to disk and renames it over `file`,
// so a reader sees the old file or the whole new one, never a part.
bool writeAtomically(const std::filesystem::path& file, const std::vector<unsigned char>& bytes,
                     std::string& why) {
    // The process id and this counter keep the temporary names of parallel writers apart, both
    // between processes and between threads of one process.
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path temp =
        file.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    // O_EXCL makes the call fail if the name already exists, so another writer's file or a
    // leftover is never overwritten.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = std::string("cannot create ") + temp.string() + ": " + std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    // write() may take only part of the data, so the loop goes on from where it stopped; a call
    // interrupted by a signal is simply repeated.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on a
    // file with missing content.
    const bool ok = done == bytes.size() && ::fsync(fd) == 0;
    // Saved at once because close() and unlink() may change errno before the message is built.
    const int writeErrno = errno;
    ::close(fd);
    if (!ok) {
        why = std::string("cannot write ") + temp.string() + ": " + std::strerror(writeErrno);
        ::unlink(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), file.c_str()) != 0) {
        why = std::string("cannot rename ") + temp.string() + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    const int dir =
        ::open(file.parent_path().empty() ? "." : file.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    // Best effort: the new file is already in place, so a directory that cannot be opened or
    // synced does not count as a failure.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace

// Hashes the input that shapes the mesh. A setting that affects the build has to be added here, or
// files made with its old value would still be accepted. The build code itself is not part of the
// key, so when it gives different meshes for the same input, kNavCacheFormat must change. Label,
// thread count and cache entry are left out because they do not alter the mesh.
std::uint64_t navCacheKey(const NavGeometry& g, const NavBuildSettings& s) {
    Hasher h;
    h.value(kNavCacheFormat);
    h.value(static_cast<std::int32_t>(DT_NAVMESH_VERSION));
    // Detour can be compiled with 32-bit or 64-bit references, and the size changes the layout of
    // the links in the tile data.
    h.value(static_cast<std::uint32_t>(sizeof(dtPolyRef)));
    for (float f : {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight,
                    s.regionMinSize, s.regionMergeSize, s.edgeMaxLength, s.edgeMaxError,
                    s.detailSampleDistance, s.detailSampleMaxError})
        h.value(f);
    h.value(static_cast<std::int32_t>(s.tileSize));
    h.value(static_cast<std::int32_t>(s.vertsPerPoly));
    h.value(static_cast<std::int32_t>(s.partition));
    // Lengths go in ahead of the contents, so values moved from the end of one array to the start
    // of the next do not give the same byte stream.
    h.value(static_cast<std::uint64_t>(g.vertices().size()));
    h.bytes(g.vertices().data(), g.vertices().size() * sizeof(float));
    h.value(static_cast<std::uint64_t>(g.triangles().size()));
    h.bytes(g.triangles().data(), g.triangles().size() * sizeof(int));
    h.bytes(g.triangleAreas().data(), g.triangleAreas().size());
    h.value(static_cast<std::uint64_t>(g.links().size()));
    // Hashed field by field, so that padding inside the structure cannot reach the key.
    for (const NavLinkDesc& l : g.links()) {
        h.value(l.start);
        h.value(l.end);
        h.value(static_cast<std::uint8_t>(l.bidirectional));
        h.value(l.width);
        h.value(static_cast<std::int32_t>(l.area));
    }
    return h.digest();
}

std::string navCacheFileName(std::uint64_t key) {
    char text[32];
    // Sixteen digits with leading zeros, so names have equal length: key 0x2a gives
    // navmesh-000000000000002a.bin, 28 characters, which fits the buffer with its terminator.
    std::snprintf(text, sizeof text, "navmesh-%016llx.bin", static_cast<unsigned long long>(key));
    return text;
}

// Makes a file name from any entry text: the first 64 bytes, with anything but ASCII letters,
// digits, '-' and '_' replaced by '_'. The hash covers the full original text, so "a/b" and "a b",
// which both turn into a_b, still get different files, as do long names that differ only after the
// cut.
std::string navCacheEntryFileName(std::string_view entry) {
    std::string safe;
    for (const char c : entry.substr(0, 64)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_';
        safe += plain ? c : '_';
    }
    Hasher h;
    h.bytes(entry.data(), entry.size());
    char tail[16];
    std::snprintf(tail, sizeof tail, "-%08llx.bin",
                  static_cast<unsigned long long>(h.digest() & 0xffffffffu));
    return "navmesh-" + safe + tail;
}

std::unique_ptr<NavMesh> loadNavMeshCache(const std::filesystem::path& file, std::uint64_t key,
                                          const NavBuildSettings& settings, Log& log, NavCacheRead* result) {
    NavCacheRead dummy;
    NavCacheRead& r = result ? *result : dummy;
    std::error_code ec;
    // A path whose existence cannot be determined counts as missing as well, so it leads to a
    // build without a warning.
    if (!std::filesystem::exists(file, ec)) {
        r = NavCacheRead::Missing;
        return nullptr;
    }
    std::vector<unsigned char> bytes;
    std::string why;
    bool stale = false;
    std::unique_ptr<NavMesh::Impl> impl;
    if (readWholeFile(file, bytes, why)) impl = parse(bytes, key, why, stale);
    if (!impl) {
        // `stale` is set only by parse, so a file that could not even be read is reported as
        // corrupt.
        r = stale ? NavCacheRead::Stale : NavCacheRead::Corrupt;
        // A changed level is expected (an info line); a damaged file is not.
        if (stale)
            log.info("NAV: cache file ", file.string(), " is out of date: ", why, "; rebuilding it");
        else
            log.warning("NAV: cache file ", file.string(), " is unusable: ", why, "; rebuilding it");
        return nullptr;
    }
    // The file does not store the settings. The caller's can be used because they are part of the
    // key that has just matched.
    impl->settings = settings;
    impl->key = key;
    impl->fromCache = true;
    impl->indexLinks();
    r = NavCacheRead::Loaded;
    return std::make_unique<NavMesh>(std::move(impl));
}

// Writes the key the mesh carries, so the caller must have set it first; a file with any other key
// is turned down as stale on the next load.
bool saveNavMeshCache(const NavMesh& mesh, const std::filesystem::path& file, Log& log) {
    const dtNavMesh& m = *mesh.impl().mesh;
    const dtNavMeshParams* params = m.getParams();
    FileHeader h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.format = kNavCacheFormat;
    h.key = mesh.key();
    std::memcpy(h.orig, params->orig, sizeof h.orig);
    h.tileWidth = params->tileWidth;
    h.tileHeight = params->tileHeight;
    h.maxTiles = params->maxTiles;
    h.maxPolys = params->maxPolys;
    const Bounds& b = mesh.bounds();
    for (int i = 0; i < 3; ++i) h.boundsMin[i] = b.min[i], h.boundsMax[i] = b.max[i];

    // Leaves room for the header, which is copied in after the loop, when the number of tiles is
    // known.
    std::vector<unsigned char> bytes(sizeof h);
    for (int i = 0; i < m.getMaxTiles(); ++i) {
        const dtMeshTile* tile = m.getTile(i);
        // The mesh has a slot for each possible tile, and those that were never filled have no
        // header or data.
        if (!tile || !tile->header || !tile->dataSize) continue;
        TileRecord r{tile->header->x, tile->header->y, tile->dataSize, 0};
        appendBytes(bytes, &r, sizeof r);
        appendBytes(bytes, tile->data, static_cast<std::size_t>(tile->dataSize));
        ++h.tileCount;
    }
    std::memcpy(bytes.data(), &h, sizeof h);
    // Must follow the final copy of the header, which the checksum covers too.
    Hasher check;
    check.bytes(bytes.data(), bytes.size());
    const std::uint64_t sum = check.digest();
    appendBytes(bytes, &sum, sizeof sum);

    std::error_code ec;
    if (!file.parent_path().empty()) std::filesystem::create_directories(file.parent_path(), ec);
    std::string why;
    if (ec) {
        why = "cannot create the directory " + file.parent_path().string() + " (" + ec.message() + ")";
    } else if (writeAtomically(file, bytes, why)) {
        return true;
    }
    log.warning("NAV: cannot save the navigation mesh cache ", file.string(), ": ", why);
    return false;
}

// An empty cache directory switches the cache off: nothing is read or written, and the report's
// file stays empty. The time reported covers loading or building and also the saving.
std::unique_ptr<NavMesh> loadOrBuildNavMesh(const NavGeometry& geometry, const NavBuildSettings& settings,
                                            const std::filesystem::path& cacheDirectory, Log& log,
                                            const NavBuildOptions& options, NavLoadReport* report) {
    const auto started = std::chrono::steady_clock::now();
    NavLoadReport local;
    NavLoadReport& rep = report ? *report : local;
    // Cleared first, so a report reused from an earlier call carries nothing over.
    rep = {};
    const auto finish = [&](std::unique_ptr<NavMesh> mesh) {
        rep.milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        return mesh;
    };
    // Without geometry the cache is not consulted; buildNavMesh logs the reason and returns
    // nullptr.
    if (geometry.empty()) return finish(buildNavMesh(geometry, settings, log, options));

    const std::uint64_t key = navCacheKey(geometry, settings);
    if (!cacheDirectory.empty()) {
        // With an entry name, changed input finds the old file, sees another key in it and
        // replaces it. Without one the key is in the name, so changed input looks for a different
        // file and the old one stays on disk.
        rep.file = cacheDirectory / (options.cacheEntry.empty() ? navCacheFileName(key)
                                                                : navCacheEntryFileName(options.cacheEntry));
        NavCacheRead read = NavCacheRead::Missing;
        if (auto mesh = loadNavMeshCache(rep.file, key, settings, log, &read)) {
            rep.fromCache = true;
            return finish(std::move(mesh));
        }
        rep.rebuiltDamagedFile = read == NavCacheRead::Corrupt;
        rep.replacedStaleFile = read == NavCacheRead::Stale;
    }
    std::unique_ptr<NavMesh> mesh = buildNavMesh(geometry, settings, log, options);
    if (mesh) {
        // Set before saving, because saveNavMeshCache takes the key from the mesh. A failed save
        // is only logged, since the mesh in memory is usable all the same. A build that gives no
        // mesh leaves the file alone, so the next call tries again.
        mesh->impl().key = key;
        if (!rep.file.empty()) saveNavMeshCache(*mesh, rep.file, log);
    }
    return finish(std::move(mesh));
}

}  // namespace pavouk
