#include "profile/AtomicProfileStorage.h"

#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace TarvoIntegration {

AtomicProfileStorage::AtomicProfileStorage()
    : fileSystem(&platform::DefaultFileSystem())
{
}

AtomicProfileStorage::AtomicProfileStorage(platform::FileSystem& files)
    : fileSystem(&files)
{
}

bool AtomicProfileStorage::IsCompleteGeneration(std::string_view bytes) noexcept
{
    try {
        const platform::JsonReadResult read = platform::ReadJson(bytes);
        return read.value.is_object() && !read.trailing;
    } catch (...) {
        // Anything the reader refuses (torn text above all) is not a generation.
        return false;
    }
}

void AtomicProfileStorage::Recover(const std::string& path)
{
    const platform::AtomicRecovery recovery
        = platform::RecoverAtomic(*fileSystem, path, IsCompleteGeneration);
    if (recovery != platform::AtomicRecovery::Clean) {
        platform::Log::Warning(
            "Profile storage recovered an interrupted commit: {}", platform::AtomicRecoveryName(recovery));
    }
}

bool AtomicProfileStorage::Exists(const std::string& path)
{
    // A crash between the two renames of a commit leaves no live file beside a complete ".tmp":
    // without this step the store would think the account new, or fall back to the backup.
    Recover(path);
    return fileSystem->Exists(path);
}

std::string AtomicProfileStorage::Read(const std::string& path)
{
    Recover(path);
    return platform::ReadTextFile(*fileSystem, path);
}

void AtomicProfileStorage::Commit(const std::string& path, std::string_view contents)
{
    // A ".tmp" left by an earlier failed commit must not count as a generation of its own;
    // AtomicCommit truncates it, and recovery first settles the case where it is the only copy.
    Recover(path);
    platform::AtomicCommit(*fileSystem, path, contents);
}

} // namespace TarvoIntegration
