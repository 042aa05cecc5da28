#pragma once

// Profile files on a real (or simulated) disk: every commit writes a temporary file, flushes it
// to the device and only then replaces the live file, whose previous generation stays as ".bak".
// Before a path is looked at, whatever a crash left beside it is finished or thrown away, so a
// reader always sees a complete generation.

#include <string>
#include <string_view>

#include "profile/IProfileStorage.h"

namespace platform {
class FileSystem;
}

namespace TarvoIntegration {

class AtomicProfileStorage final : public IProfileStorage {
public:
    // On the process's real disk.
    AtomicProfileStorage();
    // On the given file system, borrowed for the storage's lifetime.
    explicit AtomicProfileStorage(platform::FileSystem& files);

    [[nodiscard]] bool Exists(const std::string& path) override;
    [[nodiscard]] std::string Read(const std::string& path) override;
    void Commit(const std::string& path, std::string_view contents) override;

    // A leftover ".tmp" may become the live file only when it is a whole generation: for every
    // file kept this way, exactly one whole JSON object.
    [[nodiscard]] static bool IsCompleteGeneration(std::string_view bytes) noexcept;

private:
    void Recover(const std::string& path);

    platform::FileSystem* fileSystem;
};

} // namespace TarvoIntegration
