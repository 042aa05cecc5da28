#include "platform/AtomicFile.h"

#include "platform/Errors.h"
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

    // The live generation becomes the backup and the new one takes the live name. There are no
    // hard links on the phone, so both are renames, and between them there is no live file.
    // The very first commit has nothing to keep and makes no ".bak".
    if (fs.Exists(path)) {
        fs.Rename(path, backup);
    }
    fs.Rename(temp, path);

    // Neither rename is durable yet, and a file system may keep any of the unflushed directory
    // changes of this commit (the new ".tmp" name, the two renames) and lose the others, in any
    // order. Every such mix is one the recovery step repairs to the old or the new generation, as
    // long as the next commit cannot begin on top of them: so the directory is flushed before the
    // commit returns, and a returned commit is on the disk whatever the file system reorders.
    fs.FsyncDirectory(directory);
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
    case AtomicRecovery::RestoredBackup:
        return "RestoredBackup";
    }
    return "Unknown";
}

AtomicRecovery RecoverAtomic(
    FileSystem& fs, const std::string& path, const std::function<bool(std::string_view)>& isComplete)
{
    const std::string directory = ParentDirectory(path);
    const std::string temp = AtomicTempPath(path);
    const std::string backup = AtomicBackupPath(path);
    const bool hasTemp = fs.Exists(temp);

    // A live file means the crash came before the commit point, or after it with the ".tmp" name
    // brought back by a reordering disk: either way the live file is the newest complete
    // generation and the ".tmp" is not one to keep, whatever it holds.
    if (fs.Exists(path)) {
        if (!hasTemp) {
            return AtomicRecovery::Clean;
        }
        fs.Remove(temp);
        fs.FsyncDirectory(directory);
        return AtomicRecovery::DiscardedTemp;
    }

    // No live file: the gap between the two renames of a commit (the ".tmp" was flushed before
    // the first rename, so it is whole when its name survived), or a first commit that stopped
    // before its rename. Only a whole generation may become the live file.
    // A side file that cannot even be read (not a regular file, past the read limit) is no
    // generation either.
    const auto readable = [&fs](const std::string& file) -> std::optional<std::string> {
        try {
            return fs.ReadFile(file);
        } catch (const IoError&) {
            return std::nullopt;
        }
    };
    if (hasTemp) {
        const std::optional<std::string> bytes = readable(temp);
        if (bytes && isComplete(*bytes)) {
            fs.Rename(temp, path);
            fs.FsyncDirectory(directory);
            return AtomicRecovery::InstalledTemp;
        }
        fs.Remove(temp);
    }

    // The move to ".bak" reached the disk but the new generation's name did not: the backup is
    // the newest whole generation there is, and the commit that moved it had not returned.
    // Without this the reader would see an account with only a backup and stop there.
    if (fs.Exists(backup)) {
        const std::optional<std::string> bytes = readable(backup);
        if (bytes && isComplete(*bytes)) {
            fs.Rename(backup, path);
            fs.FsyncDirectory(directory);
            return AtomicRecovery::RestoredBackup;
        }
    }
    if (!hasTemp) {
        return AtomicRecovery::Clean;
    }
    fs.FsyncDirectory(directory);
    return AtomicRecovery::DiscardedIncompleteTemp;
}

} // namespace platform
