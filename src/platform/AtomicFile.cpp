#include "platform/AtomicFile.h"

#include "platform/FileSystem.h"

namespace platform {

std::string AtomicTempPath(const std::string& path)
{
    return path + ".tmp";
}

std::string AtomicBackupPath(const std::string& path)
{
    return path + ".bak";
}

void AtomicCommit(FileSystem& fs, const std::string& path, std::string_view bytes)
{
    const std::string directory = ParentDirectory(path);
    const std::string temp = AtomicTempPath(path);
    const std::string backup = AtomicBackupPath(path);

    // The first commit of an account makes its folder; a made folder is durable on return.
    fs.CreateDirectories(directory);

    // The new generation goes to the side file first, so nothing the game reads is ever half
    // written. Its bytes must be on the device before any rename below: otherwise a power cut
    // could keep a rename but not the bytes behind it, and the live name would point at an
    // empty or torn file. A failed write or flush stops here with the live file untouched; the
    // leftover ".tmp" is discarded by the recovery step.
    const int handle = fs.OpenForWrite(temp);
    try {
        fs.Write(handle, bytes);
        fs.Fsync(handle);
    } catch (...) {
        try {
            fs.Close(handle);
        } catch (...) {
            // The write or flush error is the one the caller needs; a close that fails after it
            // adds nothing, and the handle is released either way.
        }
        throw;
    }
    fs.Close(handle);

    // The live generation becomes the backup. There are no hard links on the phone, so this is
    // a rename, and between it and the next rename there is no live file: the recovery step
    // recognises that gap (a missing live file beside a complete ".tmp") and finishes the job.
    // The very first commit has nothing to keep and makes no ".bak".
    const bool hadLive = fs.Exists(path);
    if (hadLive) {
        fs.Rename(path, backup);
        // Makes the new ".tmp" name and the move to ".bak" durable before the commit point. The
        // system may persist two unflushed renames in either order; without this a power cut
        // could keep the new live file beside a ".bak" that is still the generation before the
        // old one, and the old generation would be lost.
        fs.FsyncDirectory(directory);
    }

    // The commit point: from here the live name holds the new generation.
    fs.Rename(temp, path);

    // A power cut may still undo this rename, and that is safe once a live file existed: the
    // previous generation is durable as ".bak", the new one durable as ".tmp", and the recovery
    // step that runs before every read installs a whole ".tmp" when the live name is missing.
    // So the commit is already recoverable and the caller may report it done without a third
    // flush, which is the dearest step left on a player's every action. The next commit's flush
    // after its own move to ".bak" then makes this rename durable before anything else changes.
    // The very first commit has no ".bak" to fall back on: its rename is flushed right away, so
    // the new account's folder never looks empty after a crash.
    if (!hadLive) {
        fs.FsyncDirectory(directory);
    }
}

std::string_view AtomicRecoveryName(AtomicRecovery recovery) noexcept
{
    switch (recovery) {
    case AtomicRecovery::Clean:
        return "Clean";
    case AtomicRecovery::InstalledTemp:
        return "InstalledTemp";
    case AtomicRecovery::DiscardedTemp:
        return "DiscardedTemp";
    case AtomicRecovery::DiscardedIncompleteTemp:
        return "DiscardedIncompleteTemp";
    }
    return "Unknown";
}

AtomicRecovery RecoverAtomic(
    FileSystem& fs, const std::string& path, const std::function<bool(std::string_view)>& isComplete)
{
    const std::string directory = ParentDirectory(path);
    const std::string temp = AtomicTempPath(path);
    if (!fs.Exists(temp)) {
        return AtomicRecovery::Clean;
    }

    // A live file means the crash came before the commit point: the live file is the newest
    // complete generation and the ".tmp" is an unfinished one, whatever it holds.
    if (fs.Exists(path)) {
        fs.Remove(temp);
        fs.FsyncDirectory(directory);
        return AtomicRecovery::DiscardedTemp;
    }

    // No live file: either the gap between the two renames of a commit (the ".tmp" was flushed
    // before the first rename, so it is whole) or a first commit that stopped before its rename.
    // Only a whole generation may become the live file; anything else is thrown away and the
    // reader falls back to the ".bak" or to nothing.
    const std::optional<std::string> bytes = fs.ReadFile(temp);
    if (bytes && isComplete(*bytes)) {
        fs.Rename(temp, path);
        fs.FsyncDirectory(directory);
        return AtomicRecovery::InstalledTemp;
    }
    fs.Remove(temp);
    fs.FsyncDirectory(directory);
    return AtomicRecovery::DiscardedIncompleteTemp;
}

} // namespace platform
