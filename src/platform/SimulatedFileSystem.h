#pragma once

// An in-memory disk for tests that keeps apart what the running game sees and what would survive
// a power cut: file bytes become durable at Fsync of the file, names (created, renamed, removed)
// at FsyncDirectory of their directory. PowerCut throws the unflushed part away the way a chosen
// kind of crash would, and failures can be injected into any operation. Directories made by
// CreateDirectories are durable at once, as on the real disk. Thread-safe.

#include "platform/FileSystem.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {

enum class FsOperation {
    Exists,
    ReadFile,
    CreateDirectories,
    OpenForWrite,
    Write,
    Fsync,
    Close,
    Rename,
    FsyncDirectory,
    Remove,
};

[[nodiscard]] std::string_view FsOperationName(FsOperation operation) noexcept;

// What a power cut does to what was not flushed yet.
enum class PowerCutMode {
    // Everything reached the disk after all: the process died, the system did not.
    Keep,
    // Only what was flushed survives: file bytes as of their last Fsync, names as of their
    // directory's last FsyncDirectory.
    Drop,
    // The names reached the disk (every rename and new name holds) but each file keeps only its
    // flushed bytes plus the first half of the bytes written after them.
    Tear,
    // The system wrote unflushed renames out of order: of those only the latest one reached the
    // disk, while unflushed creates and removes all did. File bytes as in Drop. This is what a
    // commit that renames twice without flushing the directory in between would not survive.
    Reorder,
    // Any file system that writes metadata in no particular order: of the directory changes not
    // yet flushed (creates, renames, removes) any subset reached the disk, applied in any order.
    // PowerCut draws one such subset at random; PowerCutKeeping names it. File bytes as in Drop.
    Subset,
};

class SimulatedFileSystem final : public FileSystem {
public:
    // One operation as it was asked for, in order; failed ones included.
    struct OperationRecord {
        FsOperation operation;
        std::string path;
    };

    SimulatedFileSystem() = default;

    [[nodiscard]] bool Exists(const std::string& path) override;
    void CreateDirectories(const std::string& path) override;
    [[nodiscard]] int OpenForWrite(const std::string& path) override;
    void Write(int handle, std::string_view bytes) override;
    void Fsync(int handle) override;
    void Close(int handle) override;
    void Rename(const std::string& from, const std::string& to) override;
    void FsyncDirectory(const std::string& directory) override;
    void Remove(const std::string& path) override;

    // Test set-up: a file that exists and is durable, with its directories.
    void PutDurableFile(const std::string& path, std::string_view bytes);

    // The power goes: unflushed changes are kept, dropped or torn, open handles become invalid.
    // Injected failures are cleared; the operation log is kept.
    void PowerCut(PowerCutMode mode);
    // A Subset cut that keeps exactly these unflushed directory changes (indices into the list of
    // UnflushedNameChanges, oldest first), applied in the order given.
    void PowerCutKeeping(const std::vector<std::size_t>& kept);
    // How many directory changes a cut could still lose.
    [[nodiscard]] std::size_t UnflushedNameChanges() const;
    // Seeds the draws of PowerCut(PowerCutMode::Subset), so a failing run repeats.
    void SeedSubsetCuts(std::uint64_t seed);
    // Every ordered subset of n changes (the empty one included), for a test that walks them all.
    [[nodiscard]] static std::vector<std::vector<std::size_t>> OrderedSubsets(std::size_t n);

    // The operation with this number (1 is the next one asked for) raises IoError and changes
    // nothing. Counting starts now.
    void FailOperationNumber(std::size_t number);
    // The next occurrence (or every one, when always) of this kind raises IoError and changes
    // nothing.
    void FailNext(FsOperation operation, bool always = false);
    void ClearFailures();

    // Every operation asked for so far (also the failed ones), oldest first.
    [[nodiscard]] std::vector<OperationRecord> Operations() const;
    void ClearOperations();
    // Names of the files the game sees, sorted.
    [[nodiscard]] std::vector<std::string> Files() const;

protected:
    [[nodiscard]] std::optional<std::string> ReadRegularFile(
        const std::string& path, std::size_t limit) override;

private:
    struct Inode {
        std::string data;
        std::string durableData;
    };
    struct OpenFile {
        std::string path;
        int inode = 0;
    };
    // A change of names not yet made durable: from loses its name, to gets inode (either may be
    // empty: a create has no from, a remove no to). from only loses the name while it still
    // names inode: a later change may have given it to another file.
    struct NameChange {
        std::string from;
        std::string to;
        int inode = 0;
    };

    // Records the operation and raises IoError when it is one to fail; called with the lock held.
    void Begin(FsOperation operation, const std::string& path);
    [[nodiscard]] bool DirectoryExists(const std::string& path) const;
    void AddDirectories(const std::string& path);
    [[nodiscard]] OpenFile& HandleOrFail(int handle, std::string_view what);
    // The power cut itself, called with the lock held; kept lists the changes a Subset cut keeps.
    void CutPower(PowerCutMode mode, const std::vector<std::size_t>& kept);

    mutable std::mutex mutex;
    std::map<int, Inode> inodes;
    std::map<std::string, int> names; // what the game sees
    std::map<std::string, int> durableNames; // what a power cut falls back to
    std::set<std::string> directories;
    std::map<int, OpenFile> handles;
    std::vector<NameChange> unflushedNames; // oldest first
    int nextInode = 1;
    int nextHandle = 1;
    std::uint64_t subsetState = 0x9E3779B97F4A7C15ULL;

    std::vector<OperationRecord> log;
    std::size_t countedSinceFailSet = 0;
    std::optional<std::size_t> failNumber;
    std::map<FsOperation, bool> failKinds; // kind -> always
};

} // namespace platform
