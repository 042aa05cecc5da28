#pragma once

// LocalHost's own server-side state in one folder (by default <data>/LocalHost/): every file is
// a checksummed envelope written through the atomic commit, accounts are named only by the hash
// of their name, a file that cannot be read is logged, kept beside as ".damaged" and treated as
// absent. One process at a time: Open takes a lock that a second process is refused.
//
// Safe from any thread; each read or write holds the folder's lock for that one file.

#include "platform/Json.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tarvo {

class HostStateFolder {
public:
    explicit HostStateFolder(std::string root);
    ~HostStateFolder();
    HostStateFolder(const HostStateFolder&) = delete;
    HostStateFolder& operator=(const HostStateFolder&) = delete;

    // Creates the folder and takes its lock. InvalidOperationError "The host folder is in use by
    // another game." when another process holds it; IoError when it cannot be made.
    void Open();
    void Close() noexcept;

    [[nodiscard]] const std::string& Root() const noexcept { return root; }
    // The folder of one account's files, relative to the root: "accounts/" + the SHA-256 of name.
    [[nodiscard]] static std::string AccountFolder(std::string_view account);

    // The object kept at relative, or none when it is missing or damaged.
    [[nodiscard]] std::optional<platform::Json> Read(const std::string& relative);
    // Raises IoError when the write fails; the previous generation then stays.
    void Write(const std::string& relative, const platform::Json& value);

private:
    [[nodiscard]] std::string PathOf(const std::string& relative) const;
    void KeepDamaged(const std::string& path, std::string_view why);

    const std::string root;
    std::mutex lock;
    int lockHandle = -1;
};

} // namespace tarvo
