// Sign-out: the account must really be gone before the session is torn down and started again.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CoordinatorTestSupport.h"
#include "services/SessionLogout.h"

namespace TarvoIntegration {
namespace {

using testing::ScriptedLogoutRuntime;

// Records the hooks and the messages in one list, so a test checks their order against each other.
// The hooks hold this object's address, so a LogoutRun must stay where it was built.
struct LogoutRun {
    std::shared_ptr<ScriptedLogoutRuntime> sdk = std::make_shared<ScriptedLogoutRuntime>();
    std::vector<std::string> steps;
    std::unique_ptr<SessionLogout> logout;

    LogoutRun()
    {
        SessionLogout::Hooks hooks;
        hooks.hold = [this] { steps.emplace_back("hold"); };
        hooks.resume = [this] { steps.emplace_back("resume"); };
        hooks.clear = [this] { steps.emplace_back("clear"); };
        hooks.rebuild = [this] { steps.emplace_back("rebuild"); };
        hooks.notify = [this](std::string_view message) { steps.emplace_back(message); };
        logout = std::make_unique<SessionLogout>(sdk, hooks);
    }
};

// Whether the session is torn down depends on who is signed in after SignOut, not on its return
// value alone.
TEST(SessionLogout, SignsOutThenRestartsOrRebuilds)
{
    struct Case {
        std::string name;
        bool signOut;
        bool signedIn;
        std::string user;
        bool restart;
        bool restartThrows;
        std::vector<std::string> steps;
        std::vector<std::string> calls;
        bool running;
    };
    // A false result still counts as signed out when nobody is signed in or the user is now "b".
    // With "a" still there, hold is undone by resume and clear never runs. A restart that returns
    // false or throws leads to Reset and then rebuild.
    const std::vector<Case> cases = {
        {"restarted", true, true, "a", true, false, {"hold", "clear"}, {"SignOut", "Restart"}, true},
        {"rebuilt", true, true, "a", false, false, {"hold", "clear", "rebuild"},
            {"SignOut", "Restart", "Reset"}, true},
        {"restart throws", true, false, "", false, true, {"hold", "clear", "rebuild"},
            {"SignOut", "Restart", "Reset"}, true},
        {"false but gone", false, false, "", true, false, {"hold", "clear"}, {"SignOut", "Restart"}, true},
        {"false but another owner", false, true, "b", true, false, {"hold", "clear"}, {"SignOut", "Restart"},
            true},
        {"still signed in", false, true, "a", true, false,
            {"hold", "resume", "Sign out failed. Please retry."}, {"SignOut"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogoutRun run;
        run.sdk->signOutResult = c.signOut;
        run.sdk->signedIn = c.signedIn;
        run.sdk->user = c.user;
        run.sdk->restartResult = c.restart;
        run.sdk->restartThrows = c.restartThrows;
        run.logout->Run("a");
        EXPECT_EQ(run.steps, c.steps);
        EXPECT_EQ(run.sdk->calls, c.calls);
        // Running stays true after a successful sign-out and goes back to false after a failed
        // one.
        EXPECT_EQ(run.logout->Running(), c.running);
    }
}

TEST(SessionLogout, ASecondRunWhileRunningDoesNothing)
{
    LogoutRun run;
    run.sdk->restartResult = true;
    run.logout->Run("a");
    // The first run succeeded and is still marked as running, so this call reaches neither SignOut
    // nor Restart.
    run.logout->Run("a");
    EXPECT_EQ(run.sdk->calls, (std::vector<std::string>{"SignOut", "Restart"}));

    // After a failed sign-out the player may try again.
    LogoutRun failed;
    // A failed sign-out needs these three settings together: with no one signed in, or another
    // user, the false result would be taken as success and the second Run ignored.
    failed.sdk->signOutResult = false;
    failed.sdk->signedIn = true;
    failed.sdk->user = testing::kOwner;
    failed.logout->Run(testing::kOwner);
    failed.logout->Run(testing::kOwner);
    EXPECT_EQ(failed.sdk->calls, (std::vector<std::string>{"SignOut", "SignOut"}));
}

} // namespace
} // namespace TarvoIntegration
