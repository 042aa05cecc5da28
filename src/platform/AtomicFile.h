#pragma once

// The one durable write of the game: a file replaced by a new generation so that, after a crash
// at any moment and the recovery step that runs before the next read, the file is the old or the
// new complete generation and path + ".bak" is the generation before it.
//
// Files beside path: path + ".tmp" (the generation being written; only a crash or a failed commit
// leaves it) and path + ".bak" (the previous generation, from the second commit on).

#include <functional>
#include <string>
#include <string_view>

namespace platform {

class FileSystem;

[[nodiscard]] std::string AtomicTempPath(const std::string& path);
[[nodiscard]] std::string AtomicBackupPath(const std::string& path);

// Writes bytes as the new generation of path: the ".tmp" written and flushed, the live file
// renamed to ".bak", the ".tmp" renamed to the live name, the directory flushed; on return the
// new generation is durable. Raises IoError when any step fails; the live file is then untouched
// unless the failure came after it moved to ".bak", which the recovery step repairs. A failed
// flush is never retried: the commit fails.
void AtomicCommit(FileSystem& fs, const std::string& path, std::string_view bytes);

// What the recovery step found beside path and did about it.
enum class AtomicRecovery {
    // No leftover: nothing to do.
    Clean,
    // The live file was missing beside a complete ".tmp": a crash between the renames. The
    // ".tmp" is now the live file.
    InstalledTemp,
    // A ".tmp" beside the live file: a commit that never reached its commit point. Removed.
    DiscardedTemp,
    // A ".tmp" that is not a complete generation and no live file. Removed, never installed.
    DiscardedIncompleteTemp,
    // No live file and no whole ".tmp", but a whole ".bak": a crash after the live file moved
    // to ".bak" whose ".tmp" name never reached the disk. The ".bak" is the live file again (and
    // the next commit makes a new backup).
    RestoredBackup,
};

[[nodiscard]] std::string_view AtomicRecoveryName(AtomicRecovery recovery) noexcept;

// Finishes or discards what a crashed commit left beside path. isComplete tells whether some
// bytes are a whole generation (for a profile: one whole checksummed envelope). Run it before
// reading path; the stray ".tmp" is never to be read as the file itself.
[[nodiscard]] AtomicRecovery RecoverAtomic(
    FileSystem& fs, const std::string& path, const std::function<bool(std::string_view)>& isComplete);

} // namespace platform
