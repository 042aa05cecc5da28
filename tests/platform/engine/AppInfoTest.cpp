#include "platform/engine/app/AppInfo.h"
#include "platform/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace platform {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* variable, const char* value)
        : name(variable)
    {
        if (const char* old = std::getenv(variable)) {
            previous = old;
        }
        if (value != nullptr) {
            ::setenv(variable, value, 1);
        } else {
            ::unsetenv(variable);
        }
    }
    ~ScopedEnvironment()
    {
        if (previous) {
            ::setenv(name, previous->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name;
    std::optional<std::string> previous;
};

TEST(AppInfoTest, TheDataPathFollowsTheDesktopConventions)
{
    const ScopedEnvironment home("HOME", "/home/player");
    {
        const ScopedEnvironment xdg("XDG_DATA_HOME", "/data/xdg");
        EXPECT_EQ(AppInfo::DefaultDataPath(), std::filesystem::path("/data/xdg/tarvo"));
    }
    {
        const ScopedEnvironment xdg("XDG_DATA_HOME", "relative/ignored");
        EXPECT_EQ(AppInfo::DefaultDataPath(), std::filesystem::path("/home/player/.local/share/tarvo"));
    }
    const ScopedEnvironment xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(AppInfo::DefaultDataPath(), std::filesystem::path("/home/player/.local/share/tarvo"));
    AppInfo app;
    app.SetDataPath("/tmp/elsewhere");
    EXPECT_EQ(app.DataPath(), std::filesystem::path("/tmp/elsewhere"));
}

TEST(AppInfoTest, AddressesGoToTheInstalledOpenerAndQuitIsRecorded)
{
    AppInfo app;
    LogCapture capture;
    app.OpenAddress("https://example.invalid/rate");
    EXPECT_TRUE(capture.ContainsPart(LogLevel::Info, "https://example.invalid/rate"));

    std::string opened;
    app.SetAddressOpener([&opened](std::string_view address) { opened = address; });
    app.OpenAddress("https://example.invalid/store");
    EXPECT_EQ(opened, "https://example.invalid/store");

    EXPECT_FALSE(app.QuitRequested());
    app.Quit();
    EXPECT_TRUE(app.QuitRequested());
    EXPECT_FALSE(app.PackageId().empty());
}

} // namespace
} // namespace platform
