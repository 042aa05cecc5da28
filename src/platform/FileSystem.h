#pragma once

// The few file operations the game needs, behind an interface so that tests can swap the disk for
// a simulated one that loses power at a chosen moment. Every operation either does what it says
// or raises IoError naming the operation and the path; none fails quietly.
//
// A handle from OpenForWrite belongs to the caller until Close, which must be called exactly once,
// also after a failed Write or Fsync.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The most a reader takes of one outside file; a larger file is refused before it is read, so a
// link to a device or a runaway file can never make the game read without end.
// Profiles, claim files and preferences: a whole profile is a few kilobytes.
inline constexpr std::size_t kDocumentReadLimit = std::size_t{16} << 20;
// Assets: templates, records, tables and pictures.
inline constexpr std::size_t kAssetReadLimit = std::size_t{64} << 20;

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Whether anything (a file or a directory) exists at path.
    [[nodiscard]] virtual bool Exists(const std::string& path) = 0;

    // The whole content of the file, byte for byte; nullopt when nothing exists at path. IoError
    // naming the file when it cannot be read: not a regular file (a directory, a FIFO, a device),
    // longer than limit bytes, no permission, a device error.
    [[nodiscard]] std::optional<std::string> ReadFile(
        const std::string& path, std::size_t limit = kDocumentReadLimit)
    {
        return ReadRegularFile(path, limit);
    }

    // Creates the directory and any missing parents; a directory that exists already is fine.
    // A directory made here is durable when this returns.
    virtual void CreateDirectories(const std::string& path) = 0;

    // Creates the file or truncates it, for writing only, refusing a second writer of the same
    // file at the same time. The parent directory must exist.
    [[nodiscard]] virtual int OpenForWrite(const std::string& path) = 0;
    // Writes all of bytes at the end of what this handle wrote so far.
    virtual void Write(int handle, std::string_view bytes) = 0;
    // Flushes the file's bytes through to the storage device, not only to the system's buffers.
    virtual void Fsync(int handle) = 0;
    virtual void Close(int handle) = 0;

    // Moves from to to in one step, replacing a file at to. Only durable after FsyncDirectory.
    virtual void Rename(const std::string& from, const std::string& to) = 0;
    // Makes the directory's entries (created, renamed, removed names) durable.
    virtual void FsyncDirectory(const std::string& directory) = 0;
    // Removes the file; a missing file is an error.
    virtual void Remove(const std::string& path) = 0;

protected:
    // ReadFile's work, for each disk.
    [[nodiscard]] virtual std::optional<std::string> ReadRegularFile(
        const std::string& path, std::size_t limit)
        = 0;

    FileSystem() = default;
    FileSystem(const FileSystem&) = default;
    FileSystem& operator=(const FileSystem&) = default;
};

// The real disk of the running process (a PosixFileSystem), shared by the whole game.
[[nodiscard]] FileSystem& DefaultFileSystem();

// The directory part of path ("a/b/c.json" -> "a/b", "c.json" -> ".", "/c" -> "/").
[[nodiscard]] std::string ParentDirectory(const std::string& path);

// directory joined with name by one separator.
[[nodiscard]] std::string JoinPath(const std::string& directory, std::string_view name);

// The file as text (at most limit bytes): a leading UTF-8 byte-order mark is skipped, every other
// byte is kept as it is, so a strict reader refuses bytes that are not UTF-8 where they stand
// instead of reading a stand-in character. A missing file raises IoError.
[[nodiscard]] std::string ReadTextFile(
    FileSystem& fs, const std::string& path, std::size_t limit = kDocumentReadLimit);

// The message of the IoError for a file longer than limit.
[[nodiscard]] std::string TooLargeMessage(const std::string& path, std::size_t limit);

} // namespace platform
