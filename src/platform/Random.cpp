/*
 * Serves game draws from one process-wide generator and takes identifiers straight from the
 * operating system. The generator is built on first use from an eight-byte system seed, and Seed
 * restarts its sequence. NewRandomId bypasses it, so seeding does not repeat identifiers, and
 * making one does not shift a replayed session.
 */
#include "platform/Random.h"

#include "platform/Errors.h"
#include "platform/RandomGenerator.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace platform {

namespace {

// Fills bytes from the kernel's generator, waiting for it to be ready; falls back to
// /dev/urandom on systems without getrandom(2).
void FillFromSystem(unsigned char* bytes, std::size_t count)
{
    std::size_t filled = 0;
    while (filled < count) {
        const ssize_t got = ::getrandom(bytes + filled, count - filled, 0);
        if (got > 0) {
            // A call may supply fewer bytes than asked; filled marks where the next one, or the
            // fallback below, carries on.
            filled += static_cast<std::size_t>(got);
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && errno == ENOSYS) {
            break;
        }
        throw IoError("Cannot read random bytes from the system.");
    }
    if (filled == count) {
        return;
    }
    int fd = -1;
    do {
        fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        throw IoError("Cannot open /dev/urandom.");
    }
    // Only an interrupted read is repeated. End of file counts as a failure, since retrying it
    // could loop for ever.
    while (filled < count) {
        const ssize_t got = ::read(fd, bytes + filled, count - filled);
        if (got > 0) {
            filled += static_cast<std::size_t>(got);
        } else if (got == 0 || errno != EINTR) {
            static_cast<void>(::close(fd));
            throw IoError("Cannot read random bytes from /dev/urandom.");
        }
    }
    static_cast<void>(::close(fd));
}

std::uint64_t SystemSeed()
{
    std::array<unsigned char, 8> bytes{};
    FillFromSystem(bytes.data(), bytes.size());
    std::uint64_t seed = 0;
    std::memcpy(&seed, bytes.data(), bytes.size());
    return seed;
}

// If the system seed fails, IoError leaves through whichever call came first, Seed included, and
// the next call tries the construction again.
RandomGenerator& Shared()
{
    static RandomGenerator generator(SystemSeed());
    return generator;
}

} // namespace

std::int32_t Random::Range(std::int32_t a, std::int32_t b)
{
    return Shared().Range(a, b);
}

float Random::Fraction()
{
    return Shared().Fraction();
}

void Random::Seed(std::uint64_t seed)
{
    Shared().Seed(seed);
}

std::string NewRandomId()
{
    std::array<unsigned char, 16> bytes{};
    FillFromSystem(bytes.data(), bytes.size());
    constexpr char digits[] = "0123456789abcdef";
    std::string id;
    id.reserve(32);
    for (const unsigned char byte : bytes) {
        // High half first, and always two digits: 0x0A gives "0a", which keeps the length at 32.
        id.push_back(digits[byte >> 4]);
        id.push_back(digits[byte & 0x0F]);
    }
    return id;
}

} // namespace platform
