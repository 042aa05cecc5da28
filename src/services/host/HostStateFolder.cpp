/*
 * Keeps JSON objects as checksummed files below one root folder. Open takes the folder for this
 * process through a file lock, which Close or the destructor gives back. Write wraps an object
 * with the hash of its text, and Read accepts a file only when the wrapping and hash agree;
 * otherwise it moves the file aside and reports none. The mutex covers the lock handle and each
 * file operation.
 */
#include "services/host/HostStateFolder.h"

#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/Sha256.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

namespace tarvo {

namespace {

// One whole JSON object and nothing after it, or none.
std::optional<platform::Json> ReadObject(std::string_view bytes)
{
    try {
        platform::JsonReadResult read = platform::ReadJson(bytes);
        if (read.trailing || !read.value.is_object()) {
            return std::nullopt;
        }
        return std::move(read.value);
    } catch (const platform::Error&) {
        return std::nullopt;
    }
}

bool IsWholeEnvelope(std::string_view bytes)
{
    // Tests only the outer JSON object; Read checks the two members and the hash afterwards.
    return ReadObject(bytes).has_value();
}

} // namespace

HostStateFolder::HostStateFolder(std::string folder)
    : root(std::move(folder))
{
}

HostStateFolder::~HostStateFolder()
{
    Close();
}

void HostStateFolder::Open()
{
    const std::lock_guard<std::mutex> guard(lock);
    // A second Open must stop here: flock belongs to the opened file, so a new handle would be
    // refused by the lock this object already holds.
    if (lockHandle >= 0) {
        return;
    }
    platform::DefaultFileSystem().CreateDirectories(root);
    const std::string lockPath = platform::JoinPath(root, "host.lock");
    // O_CLOEXEC keeps the handle out of a program started from this process, which would otherwise
    // keep the lock held after the game has closed it.
    const int handle = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (handle < 0) {
        throw platform::IoError("The host folder cannot be opened.");
    }
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        ::close(handle);
        throw platform::InvalidOperationError("The host folder is in use by another game.");
    }
    lockHandle = handle;
}

void HostStateFolder::Close() noexcept
{
    const std::lock_guard<std::mutex> guard(lock);
    if (lockHandle >= 0) {
        ::close(lockHandle);
        // The reset lets the destructor call Close again without closing a number the system has
        // since given to another file.
        lockHandle = -1;
    }
}

std::string HostStateFolder::AccountFolder(std::string_view account)
{
    // Hashing gives a name of fixed length, so characters such as "/" in an account never shape
    // the path.
    return "accounts/" + platform::Sha256Hex(account);
}

std::string HostStateFolder::PathOf(const std::string& relative) const
{
    return platform::JoinPath(root, relative);
}

void HostStateFolder::KeepDamaged(const std::string& path, std::string_view why)
{
    platform::Log::Warning("[LocalHost] damaged state file {} ({}); kept as .damaged", path, why);
    std::error_code error;
    // The error_code form does not raise when the rename fails. An earlier ".damaged" file of the
    // same name is replaced.
    std::filesystem::rename(path, path + ".damaged", error);
}

std::optional<platform::Json> HostStateFolder::Read(const std::string& relative)
{
    const std::lock_guard<std::mutex> guard(lock);
    const std::string path = PathOf(relative);
    platform::FileSystem& fs = platform::DefaultFileSystem();
    try {
        static_cast<void>(platform::RecoverAtomic(fs, path, IsWholeEnvelope));
        const std::optional<std::string> bytes = fs.ReadFile(path);
        if (!bytes) {
            return std::nullopt;
        }
        const std::optional<platform::Json> envelope = ReadObject(*bytes);
        if (!envelope || envelope->size() != 2 || !envelope->contains("sha256")
            || !(*envelope)["sha256"].is_string() || !envelope->contains("payload")
            || !(*envelope)["payload"].is_string()) {
            KeepDamaged(path, "not an envelope");
            return std::nullopt;
        }
        const std::string payload = (*envelope)["payload"].get<std::string>();
        // The hash is taken over the payload string exactly as stored, before it is parsed, so key
        // order and spacing in the parsed object play no part.
        if ((*envelope)["sha256"].get<std::string>() != platform::Sha256Hex(payload)) {
            KeepDamaged(path, "checksum mismatch");
            return std::nullopt;
        }
        std::optional<platform::Json> value = ReadObject(payload);
        if (!value) {
            KeepDamaged(path, "payload is not an object");
        }
        return value;
    } catch (const platform::Error& error) {
        KeepDamaged(path, error.what());
        return std::nullopt;
    }
}

void HostStateFolder::Write(const std::string& relative, const platform::Json& value)
{
    const std::lock_guard<std::mutex> guard(lock);
    // The object is stored as text inside the envelope, so {"a":1} becomes a string member, and
    // Read can hash the same characters that were hashed here.
    const std::string payload = platform::WriteCompact(value);
    platform::Json envelope = platform::Json::object();
    envelope["sha256"] = platform::Sha256Hex(payload);
    envelope["payload"] = payload;
    platform::AtomicCommit(platform::DefaultFileSystem(), PathOf(relative), platform::WriteCompact(envelope));
}

} // namespace tarvo
