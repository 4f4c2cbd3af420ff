#include "core/content.h"

#include <fstream>
#include <sstream>

#include "core/log.h"

namespace pavouk {

std::optional<std::filesystem::path> Content::resolve(std::string_view relative) const {
    const std::filesystem::path rel(relative);
    if (relative.empty() || rel.is_absolute()) return std::nullopt;
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    std::filesystem::path full = root_ / rel;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(full, ec)) return std::nullopt;
    return full;
}

std::optional<std::string> Content::readText(std::string_view relative, Log& log,
                                             std::size_t maxBytes) const {
    const auto file = resolve(relative);
    if (!file) {
        log.error("CONTENT: \"", relative, "\" is not a file under ", root_.string());
        return std::nullopt;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(*file, ec);
    if (ec) {
        log.error("CONTENT: cannot read \"", relative, "\": ", ec.message());
        return std::nullopt;
    }
    if (size > maxBytes) {
        log.error("CONTENT: \"", relative, "\" is ", static_cast<long long>(size),
                  " bytes, over the limit of ", static_cast<long long>(maxBytes));
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in.good() && !in.eof()) {
        log.error("CONTENT: cannot read \"", relative, "\"");
        return std::nullopt;
    }
    return text.str();
}

}  // namespace pavouk
