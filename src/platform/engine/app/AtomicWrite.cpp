/*
 * Writes the bytes to a sibling file, flushes and closes it, and only then renames it over the
 * target, so the final name is not given to content that has yet to be flushed. A failed step up
 * to and including the rename raises IoError.
 */
#include "platform/engine/app/AtomicWrite.h"

#include "platform/Errors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace platform {

namespace {

[[noreturn]] void Fail(const std::filesystem::path& file, const char* step)
{
    throw IoError(file.string() + ": " + step + " failed (" + std::strerror(errno) + ").");
}

void FlushDirectory(const std::filesystem::path& directory)
{
    // A bare file name has no parent path, so the current directory is flushed instead. The rename
    // has already happened here, so a directory that cannot be opened is passed over without an
    // error.
    const int handle = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle >= 0) {
        ::fsync(handle);
        ::close(handle);
    }
}

} // namespace

void WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes)
{
    const std::filesystem::path directory = file.parent_path();
    if (!directory.empty()) {
        std::error_code error;
        std::filesystem::create_directories(directory, error);
        if (error) {
            throw IoError(directory.string() + ": the folder could not be created (" + error.message() + ").");
        }
    }
    // The same directory keeps both names on one file system, which rename needs.
    const std::filesystem::path temporary = file.string() + ".tmp";
    const int handle = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (handle < 0) {
        Fail(temporary, "creating the temporary file");
    }
    std::size_t written = 0;
    // write may take fewer bytes than offered: if 4 of 10 are taken, the next round offers 6 from
    // offset 4. Empty input skips the loop and produces an empty file.
    while (written < bytes.size()) {
        const ssize_t step = ::write(handle, bytes.data() + written, bytes.size() - written);
        if (step < 0) {
            if (errno == EINTR) {
                continue;
            }
            ::close(handle);
            Fail(temporary, "writing");
        }
        written += static_cast<std::size_t>(step);
    }
    if (::fsync(handle) != 0) {
        ::close(handle);
        Fail(temporary, "flushing");
    }
    if (::close(handle) != 0) {
        Fail(temporary, "closing");
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        Fail(file, "replacing");
    }
    FlushDirectory(directory);
}

} // namespace platform
