/*
 * Splits and joins paths purely as strings, without touching the disk, and reads text through
 * whichever FileSystem the caller passes. Only DefaultFileSystem ties callers to the real disk.
 * Failures surface as exceptions.
 */
#include "platform/FileSystem.h"

#include "platform/Errors.h"
#include "platform/PosixFileSystem.h"

namespace platform {

FileSystem& DefaultFileSystem()
{
    // Built on the first call, so use during static initialisation elsewhere is still in order.
    static PosixFileSystem disk;
    return disk;
}

std::string ParentDirectory(const std::string& path)
{
    // Trailing slashes don't count as a name: "a/b//" is searched as "a/b" and gives "a". An empty
    // path gives ".".
    std::size_t end = path.size();
    while (end > 1 && path[end - 1] == '/') {
        --end;
    }
    const std::size_t slash = path.rfind('/', end == 0 ? 0 : end - 1);
    if (slash == std::string::npos) {
        return ".";
    }
    // Drops repeated separators, so "a//b" gives "a"; reaching 0 means the parent is the root.
    std::size_t parentEnd = slash;
    while (parentEnd > 0 && path[parentEnd - 1] == '/') {
        --parentEnd;
    }
    return parentEnd == 0 ? "/" : path.substr(0, parentEnd);
}

std::string JoinPath(const std::string& directory, std::string_view name)
{
    // A separator here would turn a relative name into one under the root.
    if (directory.empty()) {
        return std::string(name);
    }
    std::string joined = directory;
    if (joined.back() != '/') {
        joined += '/';
    }
    joined += name;
    return joined;
}

std::string ReadTextFile(FileSystem& fs, const std::string& path, std::size_t limit)
{
    std::optional<std::string> bytes = fs.ReadFile(path, limit);
    // An empty file passes and yields "".
    if (!bytes) {
        throw IoError("Cannot read '" + path + "': No such file or directory");
    }
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    // substr clamps, so content under three bytes is compared without overrunning.
    if (std::string_view(*bytes).substr(0, byteOrderMark.size()) == byteOrderMark) {
        bytes->erase(0, byteOrderMark.size());
    }
    return std::move(*bytes);
}

std::string TooLargeMessage(const std::string& path, std::size_t limit)
{
    const std::size_t mebibyte = std::size_t{1} << 20;
    // 16777216 gives "16 MiB", 1500 gives "1500 bytes".
    const std::string size = limit % mebibyte == 0 ? std::to_string(limit / mebibyte) + " MiB"
                                                   : std::to_string(limit) + " bytes";
    return "Cannot read '" + path + "': larger than " + size;
}

} // namespace platform
