#pragma once

// The real disk, through the POSIX calls. Interrupted calls are retried; every other failure
// raises IoError with the operation, the path and the system's reason. There are no hard links
// anywhere: the phone's app sandbox refuses link(2).

#include "platform/FileSystem.h"

namespace platform {

class PosixFileSystem final : public FileSystem {
public:
    PosixFileSystem() = default;

    [[nodiscard]] bool Exists(const std::string& path) override;
    void CreateDirectories(const std::string& path) override;
    [[nodiscard]] int OpenForWrite(const std::string& path) override;
    void Write(int handle, std::string_view bytes) override;
    void Fsync(int handle) override;
    void Close(int handle) override;
    void Rename(const std::string& from, const std::string& to) override;
    void FsyncDirectory(const std::string& directory) override;
    void Remove(const std::string& path) override;

protected:
    [[nodiscard]] std::optional<std::string> ReadRegularFile(
        const std::string& path, std::size_t limit) override;
};

} // namespace platform
