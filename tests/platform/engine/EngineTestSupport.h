/*
 * Gives engine tests real files to load and a tolerant vector comparison. A ScratchFolder creates
 * its directory on construction, fills it through Write and deletes everything when it goes out of
 * scope.
 */
#pragma once

// Shared helpers for the engine tests: a scratch folder that cleans up after itself, a file
// writer, and small vector comparisons.

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace platform::testing {

class ScratchFolder {
public:
    ScratchFolder()
    {
        // Two random numbers in the name keep test processes that run at the same time out of each
        // other's folders.
        std::random_device device;
        path = std::filesystem::temp_directory_path()
            / ("tarvo-engine-test-" + std::to_string(device()) + "-" + std::to_string(device()));
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder()
    {
        // The overload that takes an error code does not report failures by throwing, which
        // matters in a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    // Two copies would share one directory, and the first to go would delete it under the other.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& Path() const noexcept { return path; }

    void Write(std::string_view relative, std::string_view bytes) const
    {
        const std::filesystem::path file = path / std::filesystem::path(relative);
        // Creates missing parents, so nested paths can be written directly.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::filesystem::path path;
};

inline ::testing::AssertionResult Near(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f)
{
    // The tolerance applies to each component, not to the distance. A NaN component compares false
    // and so fails.
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tolerance)))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

} // namespace platform::testing
