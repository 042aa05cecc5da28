/*
 * Checks where the application keeps its data, which addresses it agrees to open and how a quit
 * request is recorded. ScopedEnvironment lets the path test change process-wide variables; its
 * objects nest, and each restores what it found when its block ends. The address tests install a
 * callback that collects what it is given, which separates a refused address, withheld from the
 * callback, from one the callback itself failed to open.
 */
#include "platform/engine/app/AppInfo.h"
#include "platform/LogCapture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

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
        // The old value is copied into a string before the change, because setenv and unsetenv may
        // invalidate the pointer getenv returned.
        if (const char* old = std::getenv(variable)) {
            previous = old;
        }
        // A null value removes the variable, which is a different state from setting it to an
        // empty string.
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
    // A copy would restore the variable a second time, possibly over a newer value.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // Not owned: the text must outlive this object, since the destructor uses it again. The tests
    // pass string literals.
    const char* name;
    // Empty when the variable was not set before, so the destructor removes it rather than leaving
    // it blank.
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
        // A relative XDG_DATA_HOME is passed over, and the path falls back to .local/share under
        // HOME, just as when the variable is unset.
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
    // With no opener installed, the address is written to the log and the call still reports
    // success.
    EXPECT_TRUE(app.OpenAddress("https://example.invalid/rate"));
    EXPECT_TRUE(capture.ContainsPart(LogLevel::Info, "https://example.invalid/rate"));

    std::vector<std::string> opened;
    // Captured by reference, so changing it later changes what the installed opener returns.
    bool starts = true;
    app.SetAddressOpener([&opened, &starts](std::string_view address) {
        opened.emplace_back(address);
        return starts;
    });
    EXPECT_TRUE(app.OpenAddress("https://example.invalid/store"));
    starts = false;
    EXPECT_FALSE(app.OpenAddress("mailto:help@example.invalid"));
    // An exception from the opener is turned into a false result and does not reach the caller.
    app.SetAddressOpener([](std::string_view) -> bool { throw std::runtime_error("no handler"); });
    EXPECT_FALSE(app.OpenAddress("https://example.invalid/store"));
    // The mailto address is listed although its opener returned false: it was handed over before
    // the failure. The last address is absent because the throwing opener had replaced the
    // recording one.
    EXPECT_EQ(
        opened, (std::vector<std::string>{"https://example.invalid/store", "mailto:help@example.invalid"}));

    EXPECT_FALSE(app.QuitRequested());
    app.Quit();
    EXPECT_TRUE(app.QuitRequested());
    EXPECT_FALSE(app.PackageId().empty());
}

TEST(AppInfoTest, OnlyWebAddressesOverHttpsWithAHostAndMailWithARecipientOpen)
{
    struct Case {
        const char* address;
        bool opens;
    };
    // The refused entries each break one rule: the scheme must be lower-case https or mailto, the
    // host or recipient must be present, a port must be numeric, and % needs two hex digits.
    // Spaces, control characters, quotes and non-ASCII bytes are refused too.
    const Case cases[] = {
        {"https://tarvo.example/legal/terms", true},
        {"https://tarvo.example", true},
        {"https://user@tarvo.example:8443/a?b=c#d", true},
        {"https://[2001:db8::1]/x", true},
        {"https://tarvo.example/a%20b", true},
        {"mailto:support@tarvo.example", true},
        {"mailto:support@tarvo.example?subject=Help", true},
        {"http://tarvo.example/legal/terms", false},
        {"", false},
        {"legal/terms", false},
        {"/legal/terms", false},
        {"//tarvo.example/x", false},
        {"HTTPS://tarvo.example/x", false},
        {"Https://tarvo.example/x", false},
        {"MAILTO:support@tarvo.example", false},
        {"https://", false},
        {"https:///path", false},
        {"https://user@/path", false},
        {"https://tarvo.example:port/", false},
        {"https:tarvo.example", false},
        {"mailto:", false},
        {"mailto:?subject=x", false},
        {"mailto:support", false},
        {"mailto:@tarvo.example", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {" https://tarvo.example/x", false},
        {"https://tarvo.example/x y", false},
        {"https://tarvo.example/x\n", false},
        {"https://tarvo.example/\"x\"", false},
        {"https://tarvo.example/%zz", false},
        {"https://tarvo.example/%4", false},
        {"https://tarv\xc3\xb6.example/", false},
        {"mailto:support@tarvo.example\t", false},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(AppInfo::IsOpenableAddress(item.address), item.opens) << "[" << item.address << "]";
        // A new AppInfo and list for each case keep one address from showing up in the result of
        // the next.
        AppInfo app;
        std::vector<std::string> opened;
        app.SetAddressOpener([&opened](std::string_view address) {
            opened.emplace_back(address);
            return true;
        });
        EXPECT_EQ(app.OpenAddress(item.address), item.opens) << item.address;
        EXPECT_EQ(opened, item.opens ? std::vector<std::string>{item.address} : std::vector<std::string>{})
            << item.address;
    }
}

} // namespace
} // namespace platform
