#pragma once

// Goes to one screen as a player would and stays there, for a screenshot: "home", "stamps",
// "milestones", "album-S" (stamp S's album), "reward" (the first pending reward), "victory" (the
// pending victory box), "rank-bonus" (the rank bonus over the level in play), "drop-S-I" (item I
// of stamp S in the drop popup over the level, not collected), "store" (home's store button, until
// the store panel shows the catalog's cards), "store-page" (the store page itself, as a preview:
// its tab opens the panel instead). A name is only matched against
// this list; it claims nothing. When the screen does not open the tour says why. The tour is kept
// across scene loads, so a sign-out pressed on a screen rebuilds the session under it and the run
// goes on.

#include "bot/SignOutWatch.h"
#include "platform/engine/Component.h"
#include "platform/engine/input/InputSimulator.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class UiRect;
} // namespace platform

namespace tarvo {

class GameManager;

class ScreenTour final : public platform::Component {
public:
    // How long the screen may take to open, in game seconds. Headless frames run far ahead of the
    // wall clock while sign-in and the host answer on wall time, so the same span of real time
    // must also have passed before the run gives up (see WallFloor).
    static constexpr double OpenWithin = 8.0;

    enum class Screen {
        Home,
        Stamps,
        Milestones,
        Album,
        Reward,
        Victory,
        RankBonus,
        Drop,
        Wheel,
        Ranking,
        Settings,
        Rate,
        Store,
        StorePage
    };
    struct Target {
        Screen screen = Screen::Home;
        std::int32_t stamp = 0;
        std::int32_t item = 0;
    };

    // The names as --help lists them.
    [[nodiscard]] static std::string Names();
    // The screen a name means: numbers as plain decimals, the item 0 to 7 (the stamp is checked
    // against the content when the tour starts).
    [[nodiscard]] static std::optional<Target> Parse(const std::string& name);
    [[nodiscard]] static bool Known(const std::string& name) { return Parse(name).has_value(); }

    // What the tour came to, kept by the caller past the scene's end.
    struct Outcome {
        bool shown = false;
        std::string reason;
        // 2 for a stamp outside the content, 1 for a screen that did not open, 0 when shown.
        int exitCode = 0;
        // What the screen came to, printed at exit (the wheel's claim, the boards, the switches).
        std::string summary;
    };

    ScreenTour(std::string name, Target target, std::shared_ptr<Outcome> outcome);

    // Once the screen is up, each is tapped in turn: a shown, interactable control of the screen
    // bound to that operation (settings: ToggleMusic, ContactUs, QuitGame...; wheel: FreeSpin,
    // WatchAdsSpin, Close; ranking: ChooseAllTab, ChooseMonthlyTab; rate: Rate, No; store-page:
    // OpenStore, FreeCoin, RemoveAds, Restore, GiftPackageView.Purchase, CoinPackageView.Purchase,
    // LifePackageView.Purchase, CloseIfOpen (the store panel they open); store: Purchase (the
    // first card), CloseIfOpen), each within
    // PressWithin game seconds, else the run fails with "press: OP not available".
    static constexpr double PressWithin = 10.0;
    // framesAfter: quit that many frames after the last press (none: run on).
    void SetPresses(
        std::vector<std::string> operations, std::optional<std::uint64_t> framesAfter = std::nullopt)
    {
        presses = std::move(operations);
        quitAfter = framesAfter;
    }

    // Where lines that cannot wait for the exit go (a sign-out's outcome); none: not printed.
    void SetReport(std::function<void(const std::string&)> print) { report = std::move(print); }

    [[nodiscard]] bool Shown() const noexcept { return outcome->shown; }
    [[nodiscard]] bool Failed() const noexcept { return !outcome->reason.empty(); }

private:
    void OnCreate() override;
    void Tick(float dt) override;
    void Tap(const platform::UiRect& rect);
    void Fail(const std::string& why, int code = 1);
    // One step towards the screen; true once it is up.
    bool Advance(double now);

    std::string name;
    Target target;
    std::unique_ptr<platform::InputSimulator> input;
    std::deque<std::function<void()>> steps;
    std::shared_ptr<Outcome> outcome;
    std::vector<std::string> presses;
    std::size_t pressed = 0;
    std::optional<std::uint64_t> quitAfter;
    std::function<void(const std::string&)> report;
    // Armed when a press signs out: the run reports it once the next session is open, and the
    // frames after the last press count from then.
    SignOutWatch signOut;
    std::uint64_t framesSinceLast = 0;
    double pressSince = -1.0;
    // The control bound to an operation on the screen, when one is shown and takes taps.
    [[nodiscard]] const platform::Node* Control(const std::string& operation) const;
    // A store page control, scrolled into the page's list first when it lies outside it.
    [[nodiscard]] const platform::Node* StorePageControl(const std::string& operation) const;
    void Summarise();
    double startedAt = -1.0;
    std::chrono::steady_clock::time_point wallStartedAt{};
    std::chrono::steady_clock::time_point wallPressSince{};
    // True once `seconds` of real time have passed since `since` as well.
    [[nodiscard]] static bool WallFloor(std::chrono::steady_clock::time_point since, double seconds);
    double homeSince = -1.0;
    // The scene the way to the screen was started in.
    const GameManager* sceneManager = nullptr;
    double nextTap = 0.0;
    int phase = 0;
};

} // namespace tarvo
