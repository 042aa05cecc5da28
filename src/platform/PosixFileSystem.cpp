#include "platform/PosixFileSystem.h"

#include "platform/Errors.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <unordered_map>

namespace platform {

namespace {

[[noreturn]] void Fail(std::string_view operation, const std::string& path, int error)
{
    throw IoError("Cannot " + std::string(operation) + " '" + path
        + "': " + std::error_code(error, std::generic_category()).message());
}

// The path of each open write handle, so that a failed Write or Fsync can name its file.
class HandlePaths {
public:
    void Add(int fd, const std::string& path)
    {
        const std::lock_guard lock(mutex);
        paths[fd] = path;
    }
    [[nodiscard]] std::string Find(int fd)
    {
        const std::lock_guard lock(mutex);
        const auto found = paths.find(fd);
        return found == paths.end() ? "handle " + std::to_string(fd) : found->second;
    }
    void Drop(int fd)
    {
        const std::lock_guard lock(mutex);
        paths.erase(fd);
    }

private:
    std::mutex mutex;
    std::unordered_map<int, std::string> paths;
};

HandlePaths& OpenHandles()
{
    static HandlePaths handles;
    return handles;
}

int OpenRetrying(const std::string& path, int flags, mode_t mode = 0)
{
    int fd = -1;
    do {
        fd = ::open(path.c_str(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Closing on a path that is already failing: the first error is the one worth reporting.
void CloseQuietly(int fd) noexcept
{
    static_cast<void>(::close(fd));
}

void FsyncPath(const std::string& directory)
{
    const int fd = OpenRetrying(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        Fail("open directory", directory, errno);
    }
    int result = 0;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        CloseQuietly(fd);
        Fail("flush directory", directory, error);
    }
    if (::close(fd) != 0 && errno != EINTR) {
        Fail("close directory", directory, errno);
    }
}

} // namespace

bool PosixFileSystem::Exists(const std::string& path)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) == 0) {
        return true;
    }
    if (errno == ENOENT || errno == ENOTDIR) {
        return false;
    }
    Fail("look up", path, errno);
}

std::optional<std::string> PosixFileSystem::ReadRegularFile(const std::string& path, std::size_t limit)
{
    // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer; the
    // type check below then refuses it.
    const int fd = OpenRetrying(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        Fail("open for reading", path, errno);
    }
    struct stat info { };
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        CloseQuietly(fd);
        Fail("look up", path, error);
    }
    // Only a regular file has an end: a device such as /dev/zero, a FIFO or a socket (also behind
    // a link) could feed the reader for ever, and a directory has no bytes of its own.
    if (!S_ISREG(info.st_mode)) {
        CloseQuietly(fd);
        throw IoError("Cannot read '" + path + "': "
            + (S_ISDIR(info.st_mode) ? std::string("it is a directory") : std::string("not a regular file")));
    }
    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > limit) {
        CloseQuietly(fd);
        throw IoError(TooLargeMessage(path, limit));
    }
    std::string content;
    content.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0) {
            content.append(buffer, static_cast<std::size_t>(count));
            // The file may grow while it is read; the limit holds for what is read, not only for
            // the size it had when opened.
            if (content.size() > limit) {
                CloseQuietly(fd);
                throw IoError(TooLargeMessage(path, limit));
            }
        } else if (count == 0) {
            break;
        } else if (errno != EINTR) {
            const int error = errno;
            CloseQuietly(fd);
            Fail("read", path, error);
        }
    }
    if (::close(fd) != 0 && errno != EINTR) {
        Fail("close", path, errno);
    }
    return content;
}

void PosixFileSystem::CreateDirectories(const std::string& path)
{
    if (path.empty()) {
        Fail("create directory", path, ENOENT);
    }
    // A folder that is already there is the usual case (every profile commit asks): one look-up
    // instead of a mkdir and a stat per level. It is flushed no less than the walk would: the
    // walk leaves existing levels alone too.
    struct stat whole { };
    if (::stat(path.c_str(), &whole) == 0 && S_ISDIR(whole.st_mode)) {
        return;
    }
    // Walk the prefixes from the root down, so every missing level is made in order.
    std::size_t end = 0;
    while (end != std::string::npos) {
        end = path.find('/', end + 1);
        const std::string prefix = path.substr(0, end);
        if (prefix.empty() || prefix == "." || prefix == "..") {
            continue;
        }
        if (::mkdir(prefix.c_str(), 0755) == 0) {
            // A new directory is only a name in its parent until the parent is flushed; without
            // this a power cut could take the directory, and every file in it, away again.
            FsyncPath(ParentDirectory(prefix));
            continue;
        }
        const int error = errno;
        if (error != EEXIST) {
            Fail("create directory", prefix, error);
        }
        struct stat info { };
        if (::stat(prefix.c_str(), &info) != 0) {
            Fail("look up", prefix, errno);
        }
        if (!S_ISDIR(info.st_mode)) {
            Fail("create directory", prefix, ENOTDIR);
        }
    }
}

int PosixFileSystem::OpenForWrite(const std::string& path)
{
    // Opened without O_TRUNC: the file is only emptied once the lock shows that nobody else is
    // writing it, so a second writer cannot wipe the first one's bytes.
    const int fd = OpenRetrying(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        Fail("open for writing", path, errno);
    }
    int locked = 0;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    // Only another writer holding the lock refuses the open. A file system without locks
    // (ENOLCK, EOPNOTSUPP) still takes the write: the lock guards against a second writer, it is
    // not what makes the bytes durable.
    if (locked != 0 && errno != ENOLCK && errno != EOPNOTSUPP && errno != ENOSYS) {
        const int error = errno;
        CloseQuietly(fd);
        Fail("lock for writing", path, error);
    }
    int truncated = 0;
    do {
        truncated = ::ftruncate(fd, 0);
    } while (truncated != 0 && errno == EINTR);
    if (truncated != 0) {
        const int error = errno;
        CloseQuietly(fd);
        Fail("truncate", path, error);
    }
    OpenHandles().Add(fd, path);
    return fd;
}

void PosixFileSystem::Write(int handle, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t count = ::write(handle, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail("write", OpenHandles().Find(handle), errno);
        }
        // A short write is not an error: the rest goes in the next round.
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
}

void PosixFileSystem::Fsync(int handle)
{
    int result = 0;
    do {
        result = ::fsync(handle);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        Fail("flush", OpenHandles().Find(handle), errno);
    }
}

void PosixFileSystem::Close(int handle)
{
    const std::string path = OpenHandles().Find(handle);
    OpenHandles().Drop(handle);
    // On Linux the descriptor is gone even when close reports EINTR, so it is never retried.
    if (::close(handle) != 0 && errno != EINTR) {
        Fail("close", path, errno);
    }
}

void PosixFileSystem::Rename(const std::string& from, const std::string& to)
{
    int result = 0;
    do {
        result = ::rename(from.c_str(), to.c_str());
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        Fail("rename", from + "' to '" + to, errno);
    }
}

void PosixFileSystem::FsyncDirectory(const std::string& directory)
{
    FsyncPath(directory);
}

void PosixFileSystem::Remove(const std::string& path)
{
    int result = 0;
    do {
        result = ::unlink(path.c_str());
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        Fail("remove", path, errno);
    }
}

} // namespace platform
