/*
 * Hands the same log to the address opener and the quit message, which is logged once however
 * often quitting is requested.
 */
#include "app/app_services.h"

#include "core/log.h"

namespace pavouk {

AppServices::AppServices(Log& log, const std::filesystem::path& dataDir, std::string opener)
    : log_(log), urls_(log, std::move(opener)), shots_(dataDir) {}

void AppServices::quit() {
    if (!quit_) log_.info("APP: quit requested");
    quit_ = true;
}

}  // namespace pavouk
