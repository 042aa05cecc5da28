#pragma once

// A read of one read-only data file on a worker thread, with a time-out. The main thread polls
// it (a task waits with Until([&] { return request.IsFinished(); })). Once the time-out has
// passed the request reads as timed out, even if the worker finishes later.

#include <chrono>
#include <memory>
#include <string>

namespace platform {

class DataRequest {
public:
    enum class Status { Pending, Done, Failed, TimedOut };

    DataRequest() = default;

    [[nodiscard]] Status GetStatus() const;
    [[nodiscard]] bool IsFinished() const { return GetStatus() != Status::Pending; }
    [[nodiscard]] bool Succeeded() const { return GetStatus() == Status::Done; }
    // The file's bytes, once Done.
    [[nodiscard]] std::string Text() const;
    // Why it failed or timed out.
    [[nodiscard]] std::string Error() const;

    // Starts the read of file; the worker owns a share of the state, so dropping the request
    // early is safe.
    [[nodiscard]] static DataRequest Start(std::string file, std::chrono::steady_clock::duration timeout);

private:
    struct State;
    std::shared_ptr<State> state;
};

} // namespace platform
