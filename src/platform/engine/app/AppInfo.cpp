#include "platform/engine/app/AppInfo.h"

#include "platform/Log.h"
#include "platform/engine/Guarded.h"

#include <cstdlib>
#include <string>

namespace platform {

AppInfo::AppInfo()
    : dataPath(DefaultDataPath())
{
}

std::filesystem::path AppInfo::DefaultDataPath()
{
    // XDG says a relative XDG_DATA_HOME is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg) / "tarvo";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "tarvo";
    }
    return std::filesystem::path("tarvo-data");
}

void AppInfo::OpenAddress(std::string_view address) const
{
    if (addressOpener) {
        Guarded("Opening an address failed", addressOpener, address);
        return;
    }
    Log::Info("Open address: {}", address);
}

} // namespace platform
