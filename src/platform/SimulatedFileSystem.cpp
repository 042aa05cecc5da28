/*
 * Two views of the disk share one inode table: names leads to what callers see and durableNames to
 * what a cut falls back to, while each inode holds data and durableData in the same way. A file
 * operation takes the mutex and passes through Begin, which logs it and may raise an injected
 * failure, before it touches any file or name. Creates, renames and removes also queue in
 * unflushedNames until a directory flush covers them. CutPower picks the surviving names and bytes
 * for the chosen mode and leaves both views equal, with no handles and an empty queue.
 */
#include "platform/SimulatedFileSystem.h"

#include "platform/Errors.h"

#include <algorithm>
#include <iterator>

namespace platform {

namespace {

[[noreturn]] void Fail(FsOperation operation, const std::string& path, std::string_view reason)
{
    throw IoError(
        "Cannot " + std::string(FsOperationName(operation)) + " '" + path + "': " + std::string(reason));
}

// These paths count as existing directories without an entry in directories. They also end the
// upward walks in AddDirectories, so neither loop stores a root.
bool IsRoot(const std::string& path)
{
    return path == "." || path == "/" || path.empty();
}

} // namespace

std::string_view FsOperationName(FsOperation operation) noexcept
{
    switch (operation) {
    case FsOperation::Exists:
        return "look up";
    case FsOperation::ReadFile:
        return "read";
    case FsOperation::CreateDirectories:
        return "create directory";
    case FsOperation::OpenForWrite:
        return "open for writing";
    case FsOperation::Write:
        return "write";
    case FsOperation::Fsync:
        return "flush";
    case FsOperation::Close:
        return "close";
    case FsOperation::Rename:
        return "rename";
    case FsOperation::FsyncDirectory:
        return "flush directory";
    case FsOperation::Remove:
        return "remove";
    }
    return "use";
}

// The log entry and the count come before both failure checks, so a failing operation is recorded
// and numbered too. After FailOperationNumber(2) the count restarts at 0: the next operation makes
// it 1 and passes, the one after makes it 2 and throws.
void SimulatedFileSystem::Begin(FsOperation operation, const std::string& path)
{
    log.push_back({operation, path});
    ++countedSinceFailSet;
    // The number is cleared before the throw, so it fires once. When a failure by kind is also
    // pending, this one wins and the other stays for a later operation.
    if (failNumber && countedSinceFailSet == *failNumber) {
        failNumber.reset();
        Fail(operation, path, "injected failure");
    }
    // The mapped flag tells whether the failure repeats. A one-time entry has to go before Fail
    // throws, or it would hit the next operation of that kind as well.
    if (const auto kind = failKinds.find(operation); kind != failKinds.end()) {
        if (!kind->second) {
            failKinds.erase(kind);
        }
        Fail(operation, path, "injected failure");
    }
}

bool SimulatedFileSystem::DirectoryExists(const std::string& path) const
{
    return IsRoot(path) || directories.count(path) != 0;
}

// Two passes make this all or nothing: with a file named "a", adding "a/b/c" throws in the first
// pass, before "a/b/c" or "a/b" has been inserted by the second.
void SimulatedFileSystem::AddDirectories(const std::string& path)
{
    for (std::string level = path; !IsRoot(level); level = ParentDirectory(level)) {
        if (names.count(level) != 0) {
            Fail(FsOperation::CreateDirectories, level, "Not a directory");
        }
    }
    for (std::string level = path; !IsRoot(level); level = ParentDirectory(level)) {
        directories.insert(level);
    }
}

// The returned reference points into handles and stays good until that entry is erased, because a
// std::map does not move its elements. Write, Fsync and Close call this before Begin, so a bad
// handle is neither logged nor counted.
SimulatedFileSystem::OpenFile& SimulatedFileSystem::HandleOrFail(int handle, std::string_view what)
{
    const auto found = handles.find(handle);
    if (found == handles.end()) {
        throw IoError(
            "Cannot " + std::string(what) + " handle " + std::to_string(handle) + ": Bad file descriptor");
    }
    return found->second;
}

bool SimulatedFileSystem::Exists(const std::string& path)
{
    const std::lock_guard lock(mutex);
    Begin(FsOperation::Exists, path);
    return names.count(path) != 0 || DirectoryExists(path);
}

// Reads data, not durableData, so unflushed writes are visible. A missing file gives nullopt,
// while a directory or a file larger than limit raises an error; a file of exactly limit bytes is
// still returned.
std::optional<std::string> SimulatedFileSystem::ReadRegularFile(const std::string& path, std::size_t limit)
{
    const std::lock_guard lock(mutex);
    Begin(FsOperation::ReadFile, path);
    const auto found = names.find(path);
    if (found == names.end()) {
        if (DirectoryExists(path)) {
            Fail(FsOperation::ReadFile, path, "it is a directory");
        }
        return std::nullopt;
    }
    // Inodes are not erased when their name goes, so a number found in names has an entry here.
    const std::string& data = inodes.at(found->second).data;
    if (data.size() > limit) {
        throw IoError(TooLargeMessage(path, limit));
    }
    return data;
}

void SimulatedFileSystem::CreateDirectories(const std::string& path)
{
    const std::lock_guard lock(mutex);
    Begin(FsOperation::CreateDirectories, path);
    AddDirectories(path);
}

int SimulatedFileSystem::OpenForWrite(const std::string& path)
{
    const std::lock_guard lock(mutex);
    Begin(FsOperation::OpenForWrite, path);
    if (!DirectoryExists(ParentDirectory(path))) {
        Fail(FsOperation::OpenForWrite, path, "No such file or directory");
    }
    if (DirectoryExists(path)) {
        Fail(FsOperation::OpenForWrite, path, "Is a directory");
    }
    int inode = 0;
    // An existing file keeps its inode, so no name change is queued. The search for an open handle
    // compares inodes rather than paths, which also catches a file that was renamed while open.
    if (const auto found = names.find(path); found != names.end()) {
        inode = found->second;
        for (const auto& [number, open] : handles) {
            if (open.inode == inode) {
                Fail(FsOperation::OpenForWrite, path, "Resource temporarily unavailable");
            }
        }
        // Truncation is a change of the bytes like any other: durable only at the next Fsync.
        inodes[inode].data.clear();
    } else {
        // A new file is visible at once, but its name is only queued: until the directory is
        // flushed, a Drop cut loses the file even if its bytes were flushed.
        inode = nextInode++;
        inodes[inode] = Inode{};
        names[path] = inode;
        unflushedNames.push_back({"", path, inode});
    }
    // Handle numbers keep rising, also across a power cut, so a handle from before the cut cannot
    // match a file opened after it.
    const int handle = nextHandle++;
    handles[handle] = OpenFile{path, inode};
    return handle;
}

void SimulatedFileSystem::Write(int handle, std::string_view bytes)
{
    const std::lock_guard lock(mutex);
    const OpenFile& open = HandleOrFail(handle, "write");
    // An injected failure throws here, before the append, so a write takes effect in full or not
    // at all.
    Begin(FsOperation::Write, open.path);
    inodes[open.inode].data.append(bytes);
}

void SimulatedFileSystem::Fsync(int handle)
{
    const std::lock_guard lock(mutex);
    const OpenFile& open = HandleOrFail(handle, "flush");
    Begin(FsOperation::Fsync, open.path);
    Inode& inode = inodes[open.inode];
    inode.durableData = inode.data;
}

// Closing does not flush: durableData stays as the last Fsync left it.
void SimulatedFileSystem::Close(int handle)
{
    const std::lock_guard lock(mutex);
    // The path is copied because the erase below destroys the entry it comes from, and Begin still
    // needs it.
    const std::string path = HandleOrFail(handle, "close").path;
    // As with close(2), the handle is released even when closing reports an error.
    handles.erase(handle);
    Begin(FsOperation::Close, path);
}

void SimulatedFileSystem::Rename(const std::string& from, const std::string& to)
{
    const std::lock_guard lock(mutex);
    // The joined text fits between the quotes that Fail adds, giving "Cannot rename 'a' to 'b':
    // ...". The log holds the same joined string as its path.
    Begin(FsOperation::Rename, from + "' to '" + to);
    // Only files are listed in names, so a directory as the source fails as not found.
    const auto found = names.find(from);
    if (found == names.end()) {
        Fail(FsOperation::Rename, from, "No such file or directory");
    }
    if (!DirectoryExists(ParentDirectory(to))) {
        Fail(FsOperation::Rename, to, "No such file or directory");
    }
    if (DirectoryExists(to)) {
        Fail(FsOperation::Rename, to, "Is a directory");
    }
    // Renaming a file to itself succeeds after the usual checks and queues nothing.
    if (from == to) {
        return;
    }
    // The number must be read before the erase invalidates found. A file that to named before
    // loses only its visible name; its inode stays, so durableNames can still lead back to the old
    // bytes.
    const int inode = found->second;
    names.erase(found);
    names[to] = inode;
    unflushedNames.push_back({from, to, inode});
}

void SimulatedFileSystem::FsyncDirectory(const std::string& directory)
{
    const std::lock_guard lock(mutex);
    Begin(FsOperation::FsyncDirectory, directory);
    if (!DirectoryExists(directory)) {
        Fail(FsOperation::FsyncDirectory, directory, "No such file or directory");
    }
    // The old durable entries of this directory go first, since a name that was removed or renamed
    // away would otherwise survive the copy below. Only direct children are touched, not those of
    // subdirectories.
    for (auto entry = durableNames.begin(); entry != durableNames.end();) {
        if (ParentDirectory(entry->first) == directory) {
            entry = durableNames.erase(entry);
        } else {
            ++entry;
        }
    }
    for (const auto& [name, inode] : names) {
        if (ParentDirectory(name) == directory) {
            durableNames[name] = inode;
        }
    }
    // A change leaves the queue only when each end it has lies in this directory. A rename from
    // a/x to b/y is still queued after a flush of b, because a/x is still a durable name.
    std::erase_if(unflushedNames, [&](const NameChange& change) {
        return (change.from.empty() || ParentDirectory(change.from) == directory)
            && (change.to.empty() || ParentDirectory(change.to) == directory);
    });
}

// Only the name goes. The inode stays, so a Drop cut can bring the file back under its durable
// name, and a handle already open on it keeps working.
void SimulatedFileSystem::Remove(const std::string& path)
{
    const std::lock_guard lock(mutex);
    Begin(FsOperation::Remove, path);
    if (DirectoryExists(path)) {
        Fail(FsOperation::Remove, path, "Is a directory");
    }
    const auto found = names.find(path);
    if (found == names.end()) {
        Fail(FsOperation::Remove, path, "No such file or directory");
    }
    unflushedNames.push_back({path, "", found->second});
    names.erase(found);
}

// Bypasses Begin, so set-up is not logged, does not advance the failure count and cannot hit an
// injected failure. A fresh inode is used even if the name already exists.
void SimulatedFileSystem::PutDurableFile(const std::string& path, std::string_view bytes)
{
    const std::lock_guard lock(mutex);
    AddDirectories(ParentDirectory(path));
    const int inode = nextInode++;
    inodes[inode] = Inode{std::string(bytes), std::string(bytes)};
    names[path] = inode;
    durableNames[path] = inode;
}

void SimulatedFileSystem::PowerCut(PowerCutMode mode)
{
    const std::lock_guard lock(mutex);
    std::vector<std::size_t> kept;
    if (mode == PowerCutMode::Subset) {
        // A small generator of its own (splitmix64), so the game's shared random numbers are
        // not disturbed by a test's power cuts.
        const auto next = [this] {
            std::uint64_t z = (subsetState += 0x9E3779B97F4A7C15ULL);
            z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
            z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
            return z ^ (z >> 31U);
        };
        // One draw per queued change decides by its lowest bit whether the change survives.
        for (std::size_t i = 0; i < unflushedNames.size(); ++i) {
            if ((next() & 1U) != 0) {
                kept.push_back(i);
            }
        }
        // A Fisher-Yates shuffle gives the survivors a random order. With three kept, the last
        // slot swaps with one of indices 0 to 2, then the middle slot with one of 0 to 1.
        for (std::size_t i = kept.size(); i > 1; --i) {
            std::swap(kept[i - 1], kept[static_cast<std::size_t>(next() % i)]);
        }
    }
    CutPower(mode, kept);
}

void SimulatedFileSystem::PowerCutKeeping(const std::vector<std::size_t>& kept)
{
    const std::lock_guard lock(mutex);
    // All indices are checked before the cut starts, so a bad one leaves the disk, handles and
    // pending failures as they were.
    for (const std::size_t index : kept) {
        if (index >= unflushedNames.size()) {
            throw ArgumentError("PowerCutKeeping: no unflushed change " + std::to_string(index));
        }
    }
    CutPower(PowerCutMode::Subset, kept);
}

std::size_t SimulatedFileSystem::UnflushedNameChanges() const
{
    const std::lock_guard lock(mutex);
    return unflushedNames.size();
}

void SimulatedFileSystem::SeedSubsetCuts(std::uint64_t seed)
{
    const std::lock_guard lock(mutex);
    subsetState = seed;
}

// For n = 2 the result is {}, {0}, {1}, {0,1}, {1,0}. The count grows fast: n = 3 gives 16 lists
// and n = 4 gives 65.
std::vector<std::vector<std::size_t>> SimulatedFileSystem::OrderedSubsets(std::size_t n)
{
    std::vector<std::vector<std::size_t>> subsets{{}};
    // Breadth first: every ordered subset of k changes grows into those of k + 1 by one more
    // change that it does not hold yet.
    for (std::size_t begin = 0; begin < subsets.size(); ++begin) {
        for (std::size_t change = 0; change < n; ++change) {
            // The reference is taken anew for each change because push_back may move the whole
            // list; longer is a copy, so nothing refers to base by then.
            const std::vector<std::size_t>& base = subsets[begin];
            if (std::find(base.begin(), base.end(), change) == base.end()) {
                std::vector<std::size_t> longer = base;
                longer.push_back(change);
                subsets.push_back(std::move(longer));
            }
        }
    }
    return subsets;
}

void SimulatedFileSystem::CutPower(PowerCutMode mode, const std::vector<std::size_t>& kept)
{
    handles.clear();
    failNumber.reset();
    failKinds.clear();
    // Each change acts on the table the previous ones left, so order matters. For a create of a
    // followed by a rename of a to b, the queued order leaves only b, while the reverse order
    // leaves both a and b on the same inode.
    const auto apply = [this](const NameChange& change) {
        if (!change.from.empty()) {
            const auto named = names.find(change.from);
            if (named != names.end() && named->second == change.inode) {
                names.erase(named);
            }
        }
        if (!change.to.empty()) {
            names[change.to] = change.inode;
        }
    };
    if (mode == PowerCutMode::Drop) {
        names = durableNames;
    } else if (mode == PowerCutMode::Subset) {
        names = durableNames;
        for (const std::size_t index : kept) {
            apply(unflushedNames[index]);
        }
        durableNames = names;
    } else if (mode == PowerCutMode::Reorder) {
        names = durableNames;
        // base() of a reverse iterator points one past the element found, which is why the loop
        // compares it with std::next(change). Given a create of t, a rename of s to k and a rename
        // of t to s, the first rename is skipped and s ends up on the inode of t.
        const auto latestRename = std::find_if(unflushedNames.rbegin(), unflushedNames.rend(),
            [](const NameChange& change) { return !change.from.empty() && !change.to.empty(); });
        for (auto change = unflushedNames.begin(); change != unflushedNames.end(); ++change) {
            const bool isRename = !change->from.empty() && !change->to.empty();
            if (isRename && std::next(change) != latestRename.base()) {
                continue;
            }
            apply(*change);
        }
        durableNames = names;
    } else {
        // Keep and Tear let every visible name survive and differ only in the bytes, which the
        // loop below settles.
        durableNames = names;
    }
    unflushedNames.clear();
    for (auto& [number, inode] : inodes) {
        // Reorder and Subset keep only flushed bytes, like Drop.
        if (mode == PowerCutMode::Keep) {
            inode.durableData = inode.data;
        } else if (mode == PowerCutMode::Tear && inode.data != inode.durableData) {
            // Bytes appended after the last flush keep the flushed part; a file that was
            // truncated and written again lost its old bytes and has a prefix of the new ones.
            const bool appended = inode.data.compare(0, inode.durableData.size(), inode.durableData) == 0
                && inode.data.size() >= inode.durableData.size();
            // With "abcd" flushed and "abcdefghi" visible, 4 bytes are kept plus 5 / 2 = 2, giving
            // "abcdef". With "old!" flushed and "newdata" written after a truncation, nothing is
            // kept and 7 / 2 = 3 bytes remain, "new".
            const std::size_t keptBytes = appended ? inode.durableData.size() : 0;
            const std::size_t unflushed = inode.data.size() - keptBytes;
            inode.durableData = inode.data.substr(0, keptBytes + unflushed / 2);
        }
        inode.data = inode.durableData;
    }
}

// The count is compared after it is raised, so 1 is the smallest number that fires. A second call
// replaces a number still pending.
void SimulatedFileSystem::FailOperationNumber(std::size_t number)
{
    const std::lock_guard lock(mutex);
    countedSinceFailSet = 0;
    failNumber = number;
}

// There is one entry per kind, so a later call for the same kind replaces the earlier setting.
void SimulatedFileSystem::FailNext(FsOperation operation, bool always)
{
    const std::lock_guard lock(mutex);
    failKinds[operation] = always;
}

void SimulatedFileSystem::ClearFailures()
{
    const std::lock_guard lock(mutex);
    failNumber.reset();
    failKinds.clear();
}

std::vector<SimulatedFileSystem::OperationRecord> SimulatedFileSystem::Operations() const
{
    const std::lock_guard lock(mutex);
    return log;
}

void SimulatedFileSystem::ClearOperations()
{
    const std::lock_guard lock(mutex);
    log.clear();
}

// The order comes from the map's sorted keys. Directories are not listed.
std::vector<std::string> SimulatedFileSystem::Files() const
{
    const std::lock_guard lock(mutex);
    std::vector<std::string> files;
    files.reserve(names.size());
    for (const auto& [name, inode] : names) {
        files.push_back(name);
    }
    return files;
}

} // namespace platform
