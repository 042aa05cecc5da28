/*
 * Reads a file on a detached thread and hands the outcome over through a shared, locked state. The
 * worker and the polling side both compare the clock with the deadline, and whichever first moves
 * the status away from Pending settles it for good. Callers wait for Done before taking the text.
 */
#include "platform/engine/assets/DataRequest.h"

#include "platform/FileSystem.h"

#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace platform {

// The lock guards status, text and error. The deadline is set before the worker starts and only
// read afterwards, so it needs no locking.
struct DataRequest::State {
    mutable std::mutex lock;
    Status status = Status::Pending;
    std::string text;
    std::string error;
    std::chrono::steady_clock::time_point deadline;
};

DataRequest DataRequest::Start(std::string file, std::chrono::steady_clock::duration timeout)
{
    DataRequest request;
    request.state = std::make_shared<State>();
    request.state->deadline = std::chrono::steady_clock::now() + timeout;
    std::thread([shared = request.state, file = std::move(file)] {
        std::string text;
        std::string error;
        bool ok = false;
        // An exception leaving the thread's function would end the whole process, so failures
        // become an error text.
        try {
            // Bounded and regular files only, so a link to a device cannot keep the worker
            // reading after the request has long timed out.
            std::optional<std::string> bytes = DefaultFileSystem().ReadFile(file, kAssetReadLimit);
            if (bytes) {
                text = std::move(*bytes);
                ok = true;
            } else {
                error = "The data file was not found: " + file;
            }
        } catch (const std::exception& failure) {
            error = "The data file could not be read: " + std::string(failure.what());
        }
        // Taken only after the read, so polling never waits on the disk.
        const std::lock_guard guard(shared->lock);
        if (shared->status != Status::Pending) {
            return;
        }
        // Covers a request nobody polled: with a 2 second limit, a read ending after 3 seconds is
        // TimedOut, whether it worked or not.
        if (std::chrono::steady_clock::now() > shared->deadline) {
            shared->status = Status::TimedOut;
            shared->error = "The data file took too long to read: " + file;
            return;
        }
        shared->status = ok ? Status::Done : Status::Failed;
        shared->text = std::move(text);
        shared->error = std::move(error);
    }).detach();
    return request;
}

DataRequest::Status DataRequest::GetStatus() const
{
    if (state == nullptr) {
        return Status::Failed;
    }
    const std::lock_guard guard(state->lock);
    if (state->status == Status::Pending && std::chrono::steady_clock::now() > state->deadline) {
        state->status = Status::TimedOut;
        state->error = "The data file took too long to read.";
    }
    return state->status;
}

std::string DataRequest::Text() const
{
    if (state == nullptr) {
        return {};
    }
    const std::lock_guard guard(state->lock);
    return state->status == Status::Done ? state->text : std::string();
}

// Empty while pending and after success.
std::string DataRequest::Error() const
{
    if (state == nullptr) {
        return "No data was requested.";
    }
    const std::lock_guard guard(state->lock);
    return state->error;
}

} // namespace platform
