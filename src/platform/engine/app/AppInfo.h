#pragma once

// Facts about the running app and the few requests it makes of its host: where its own files
// live, its package id and version, quitting, and opening an address (the settings' links). Only
// web addresses over https with a host and mail addresses with a recipient are ever opened; the
// front end installs the real address opener, and without one the address is only logged.

#include "platform/BuildVersion.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

class AppInfo {
public:
    AppInfo();

    // $XDG_DATA_HOME/tarvo, or ~/.local/share/tarvo, or ./tarvo-data without a home.
    [[nodiscard]] static std::filesystem::path DefaultDataPath();

    [[nodiscard]] const std::filesystem::path& DataPath() const noexcept { return dataPath; }
    void SetDataPath(std::filesystem::path path) { dataPath = std::move(path); }

    [[nodiscard]] const std::string& PackageId() const noexcept { return packageId; }
    void SetPackageId(std::string id) { packageId = std::move(id); }
    [[nodiscard]] const std::string& Version() const noexcept { return version; }
    void SetVersion(std::string text) { version = std::move(text); }

    // The front end ends its loop after the frame in which this was asked, and the process exits
    // with exitCode (the first code asked for wins).
    void Quit(int exitCode = 0) noexcept
    {
        if (!quitRequested) {
            quitCode = exitCode;
        }
        quitRequested = true;
    }
    [[nodiscard]] bool QuitRequested() const noexcept { return quitRequested; }
    [[nodiscard]] int ExitCode() const noexcept { return quitCode; }

    // Whether address may be handed to the system: "https://" with a host, or "mailto:" with a
    // recipient; the scheme exactly so, and every character one that addresses may hold.
    [[nodiscard]] static bool IsOpenableAddress(std::string_view address);
    // Opens a checked address; false when it is not openable or the opener failed.
    [[nodiscard]] bool OpenAddress(std::string_view address) const;
    // The opener returns whether it started the system's handler.
    void SetAddressOpener(std::function<bool(std::string_view)> opener) { addressOpener = std::move(opener); }

private:
    std::filesystem::path dataPath;
    std::string packageId = "com.tarvo.shelfsort";
    std::string version = std::string(BuildVersion::Number());
    std::function<bool(std::string_view)> addressOpener;
    bool quitRequested = false;
    int quitCode = 0;
};

} // namespace platform
