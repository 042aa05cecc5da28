#pragma once

// Runs the scripted store actions (--store, --buy, --redeem, --sign-out, --settle) once home is
// up, through the real screens and simulated input, as a player would: it taps the home view's
// Shop, Gift code and Sign out buttons and the store cards, types codes into the gift-code field.
// It prints each action as given, every toast and dialog raised, the store's cards, and at the
// end the account's counters; the run fails when an action does not end within 90 s.
//
// It lives on a node kept across scene loads, so a sign-out that rebuilds the session goes on.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "app/tarvo/StoreFlags.h"
#include "bot/SignOutWatch.h"
#include "platform/engine/Component.h"

namespace platform {
class InputSimulator;
class UiRect;
} // namespace platform

namespace TarvoIntegration {
class DynamicStorePanel;
}

namespace tarvo {

class StoreScript final : public platform::Component {
public:
    struct Options {
        std::vector<StoreAction> actions;
        int repeat = 1;
        std::function<void(const std::string& line)> report;
        // Set when the run ends: false when an action did not end in time.
        std::shared_ptr<bool> succeeded;
    };

    static constexpr double ActionLimitSeconds = 90.0;

    explicit StoreScript(Options options);
    ~StoreScript() override;

protected:
    void OnCreate() override;
    void Tick(float dt) override;

private:
    enum class Phase { WaitHome, Begin, Running, Closing, Finishing };
    using Clock = std::chrono::steady_clock;

    void Print(const std::string& line) const;
    [[nodiscard]] bool HomeUp() const;
    [[nodiscard]] bool Idle() const;
    [[nodiscard]] double Since(Clock::time_point start) const;
    bool TapNode(const char* name);
    void Tap(const platform::UiRect& rect);
    // One step of the current action; true when it ended.
    bool StepStore();
    bool StepBuy();
    bool StepRedeem();
    bool StepSignOut();
    bool StepSettle();
    void PrintStore() const;
    // Drags the store's list towards target when it is out of sight; true while dragging.
    bool ScrollIntoView(const TarvoIntegration::DynamicStorePanel& panel, const platform::UiRect& target);
    void Finish();
    [[nodiscard]] std::set<std::string> IntentIds() const;

    Options options;
    std::unique_ptr<platform::InputSimulator> input;
    std::vector<StoreAction> queue;
    std::size_t next = 0;
    Phase phase = Phase::WaitHome;
    int step = 0;
    Clock::time_point started;
    Clock::time_point stepAt;
    bool failed = false;
    bool dialogSeen = false;
    bool wasBusy = false;
    SignOutWatch signOut;
    std::set<std::string> intentsBefore;
    std::optional<std::string> intent;
    std::uint64_t eventHandler = 0;
    std::shared_ptr<Clock::time_point> lastEvent;
    // Input steps still to feed, one per frame.
    std::deque<std::function<void()>> steps;
    int settleFrames = 0;
    int homeFrames = 0;
    int drags = 0;
};

} // namespace tarvo
