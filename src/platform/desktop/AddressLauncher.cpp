/*
 * Starts the opener program through two forks and learns the outcome from a pipe. The caller reaps
 * the middle child, then reads: end of file means the program is running, and a full int is the
 * errno of a failed second fork or exec. Open therefore blocks until exec has succeeded or failed,
 * but not until the opener finishes.
 */
#include "platform/desktop/AddressLauncher.h"

#include "platform/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Only async-signal-safe calls between fork and exec: the game has other threads.
[[noreturn]] void StartProgram(const char* program, char* const* argv, int report)
{
    ::execvp(program, argv);
    const int failure = errno;
    (void)!::write(report, &failure, sizeof failure);
    ::_exit(127);
}

} // namespace

AddressLauncher::AddressLauncher(std::string programPath)
    : program(std::move(programPath))
{
}

bool AddressLauncher::Open(std::string_view address) const
{
    std::string argument(address);
    std::string name = program;
    // Built before the fork, because allocating memory in the child of a threaded process could
    // deadlock. The strings are mutable copies since execvp takes char* arguments.
    std::vector<char*> argv{name.data(), argument.data(), nullptr};

    int channel[2] = {-1, -1};
    if (::pipe2(channel, O_CLOEXEC) != 0) {
        Log::Warning("The link opener could not be started: {}", std::strerror(errno));
        return false;
    }
    const pid_t middle = ::fork();
    if (middle < 0) {
        // Saved first, since close may overwrite errno.
        const int failure = errno;
        ::close(channel[0]);
        ::close(channel[1]);
        Log::Warning("The link opener could not be started: {}", std::strerror(failure));
        return false;
    }
    if (middle == 0) {
        ::close(channel[0]);
        const pid_t opener = ::fork();
        if (opener == 0) {
            StartProgram(name.c_str(), argv.data(), channel[1]);
        }
        // No opener exists to report this failure, so the middle child sends it.
        if (opener < 0) {
            const int failure = errno;
            (void)!::write(channel[1], &failure, sizeof failure);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    // The parent's write end has to be closed by now, or the read below would never see end of
    // file.
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) { }
    // The pipe closes without a word when exec succeeded (close-on-exec) and carries errno when
    // it did not.
    int failure = 0;
    ssize_t got = 0;
    do {
        got = ::read(channel[0], &failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    ::close(channel[0]);
    if (got == static_cast<ssize_t>(sizeof failure)) {
        Log::Warning("The link opener {} could not be started: {}", program, std::strerror(failure));
        return false;
    }
    // A read error or a partial int leaves no usable errno to log.
    if (got != 0) {
        Log::Warning("The link opener {} could not be started", program);
        return false;
    }
    return true;
}

} // namespace platform
