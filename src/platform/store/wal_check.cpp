#include "store/wal_check.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace pavouk::detail {
namespace {

// The log's layout: a 32-byte header, then frames of a 24-byte header and one page each.
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kFrameHeaderSize = 24;
constexpr std::uint32_t kMagicLittleEndian = 0x377f0682;  // the checksum reads words little-endian
constexpr std::uint32_t kMagicBigEndian = 0x377f0683;
constexpr std::uint32_t kVersion = 3007000;

std::uint32_t bigEndian(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

struct Checksum {
    std::uint32_t s0 = 0, s1 = 0;
    bool operator==(const Checksum&) const = default;
};

// SQLite's running checksum over `size` bytes (a multiple of 8) read as 32-bit words.
Checksum extend(Checksum sum, const unsigned char* data, std::size_t size, bool bigEndianWords) {
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        const unsigned char* w = data + i;
        const std::uint32_t x0 =
            bigEndianWords
                ? bigEndian(w)
                : (std::uint32_t{w[3]} << 24 | std::uint32_t{w[2]} << 16 | std::uint32_t{w[1]} << 8 | w[0]);
        const std::uint32_t x1 =
            bigEndianWords
                ? bigEndian(w + 4)
                : (std::uint32_t{w[7]} << 24 | std::uint32_t{w[6]} << 16 | std::uint32_t{w[5]} << 8 | w[4]);
        sum.s0 += x0 + sum.s1;
        sum.s1 += x1 + sum.s0;
    }
    return sum;
}

Checksum stored(const unsigned char* p) {
    return {bigEndian(p), bigEndian(p + 4)};
}

}  // namespace

std::optional<std::string> walDamage(const std::filesystem::path& wal) {
    std::ifstream in(wal, std::ios::binary);
    if (!in) return std::nullopt;  // no log: nothing to replay
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    if (size < kHeaderSize) return std::nullopt;  // shorter than a header: SQLite reads it as empty

    const std::uint32_t magic = bigEndian(bytes);
    const std::uint32_t pageSize = bigEndian(bytes + 8);
    const bool pageSizeValid = pageSize >= 512 && pageSize <= 65536 && (pageSize & (pageSize - 1)) == 0;
    const bool bigEndianWords = magic == kMagicBigEndian;
    // A header is written whole, so one that does not check out was damaged later; it matters when
    // there is room for a frame behind it, since SQLite then ignores every frame.
    const bool headerValid = (magic == kMagicLittleEndian || magic == kMagicBigEndian) &&
                             bigEndian(bytes + 4) == kVersion && pageSizeValid &&
                             extend({}, bytes, 24, bigEndianWords) == stored(bytes + 24);
    if (!headerValid) {
        if (size >= kHeaderSize + kFrameHeaderSize + 512)
            return "its write-ahead log's header is damaged, so none of the changes it holds can be read";
        return std::nullopt;
    }

    const std::size_t frameSize = kFrameHeaderSize + pageSize;
    const std::size_t frames = (size - kHeaderSize) / frameSize;
    const std::uint32_t salt1 = bigEndian(bytes + 16), salt2 = bigEndian(bytes + 20);
    auto frameAt = [&](std::size_t i) { return bytes + kHeaderSize + i * frameSize; };
    auto current = [&](const unsigned char* f) {
        return bigEndian(f + 8) == salt1 && bigEndian(f + 12) == salt2;
    };

    // SQLite replays frames while each carries this log's salts and its running checksum matches.
    Checksum sum = stored(bytes + 24);
    std::size_t replayed = 0;
    for (; replayed < frames; ++replayed) {
        const unsigned char* f = frameAt(replayed);
        if (!current(f)) break;
        sum = extend(extend(sum, f, 8, bigEndianWords), f + kFrameHeaderSize, pageSize, bigEndianWords);
        if (!(sum == stored(f + 16))) break;
    }
    // Frames of earlier generations of the log follow the replayed ones, but never frames of this
    // one: a crash leaves at most its unfinished last transaction, which holds no commit frame after
    // the frame it broke off in. A commit frame of this generation beyond the break was committed and
    // is now lost.
    std::size_t lostCommits = 0;
    for (std::size_t i = replayed + 1; i < frames; ++i) {
        const unsigned char* f = frameAt(i);
        if (current(f) && bigEndian(f + 4) != 0) ++lostCommits;
    }
    if (lostCommits == 0) return std::nullopt;
    return "its write-ahead log is damaged at frame " + std::to_string(replayed + 1) + " of " +
           std::to_string(frames) + ", so the " + std::to_string(lostCommits) +
           " saved changes after it cannot be read";
}

}  // namespace pavouk::detail
