/*
 * Turns content paths into files under one root and reads them whole. readText goes through
 * resolve, which first judges the path by its text and then has pathInside compare real locations.
 * File system errors come back as false or nothing, and readText is the one that logs.
 */
#include "core/content.h"

#include <fstream>
#include <sstream>

#include "core/log.h"
#include "core/text.h"

namespace pavouk {

bool pathInside(const std::filesystem::path& root, const std::filesystem::path& file) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::weakly_canonical(
        std::filesystem::absolute(root.empty() ? std::filesystem::path(".") : root, ec), ec);
    if (ec) return false;
    const std::filesystem::path full =
        std::filesystem::weakly_canonical(std::filesystem::absolute(file, ec), ec);
    if (ec) return false;
    auto b = base.begin(), f = full.begin();
    // Compared part by part, not as text: with root /a/b, the file /a/bc/x fails at "bc", while
    // /a/b/x passes with "x" left over.
    for (; b != base.end(); ++b, ++f) {
        if (b->empty()) continue;  // the trailing empty part of "root/"
        if (f == full.end() || *b != *f) return false;
    }
    for (; f != full.end(); ++f)
        if (!f->empty()) return true;
    return false;
}

std::optional<std::filesystem::path> Content::resolve(std::string_view relative) const {
    const std::filesystem::path rel(relative);
    if (relative.empty() || rel.is_absolute()) return std::nullopt;
    // Refused even where the path would stay inside the root, as in "a/../b".
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    std::filesystem::path full = root_ / rel;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(full, ec)) return std::nullopt;
    if (!contains(full)) return std::nullopt;  // a link inside content/ that points elsewhere
    return full;
}

std::optional<std::string> Content::readText(std::string_view relative, Log& log,
                                             std::size_t maxBytes) const {
    const auto file = resolve(relative);
    if (!file) {
        log.error("CONTENT: ", quoteText(relative), " is not a file under ", escapeText(root_.string()));
        return std::nullopt;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(*file, ec);
    if (ec) {
        log.error("CONTENT: cannot read ", quoteText(relative), ": ", ec.message());
        return std::nullopt;
    }
    // Checked before the file is opened, so one over the limit is not loaded into memory.
    if (size > maxBytes) {
        log.error("CONTENT: ", quoteText(relative), " is ", static_cast<long long>(size),
                  " bytes, over the limit of ", static_cast<long long>(maxBytes));
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Catches a file that would not open. An empty file sets failbit on `text`, not on `in`, and
    // so reads as an empty string.
    if (!in.good() && !in.eof()) {
        log.error("CONTENT: cannot read ", quoteText(relative));
        return std::nullopt;
    }
    return text.str();
}

}  // namespace pavouk
