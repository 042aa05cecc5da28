#pragma once

// The file layer under an account's profile store. The store only ever reads whole files and
// replaces whole files, so this is all it needs; tests give the store a storage that fails at a
// chosen step to check that a failed write never loses or half-applies a change.

#include <string>
#include <string_view>

namespace TarvoIntegration {

class IProfileStorage {
public:
    virtual ~IProfileStorage() = default;

    // Whether a file exists at path.
    [[nodiscard]] virtual bool Exists(const std::string& path) = 0;
    // The whole file as UTF-8 text; IoError when it cannot be read.
    [[nodiscard]] virtual std::string Read(const std::string& path) = 0;
    // Replaces the file at path with contents as one durable step, keeping the previous file as
    // path + ".bak"; IoError when any step fails.
    virtual void Commit(const std::string& path, std::string_view contents) = 0;

protected:
    IProfileStorage() = default;
    IProfileStorage(const IProfileStorage&) = default;
    IProfileStorage& operator=(const IProfileStorage&) = default;
};

} // namespace TarvoIntegration
