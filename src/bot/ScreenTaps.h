#pragma once

// The bot's hands for the screens around the levels, kept apart from its board play: it closes
// the album drop popups, claims the rank bonus, the victory box and whatever the home screen
// offers, and, when asked to collect, takes everything the home screen holds: the chest while
// the stars last, every full stamp and every reached milestone. Everything goes through taps on
// what a player sees. One report line per committed claim ("claim KEY") and per dropped item
// ("drop S I").

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace platform {
class Engine;
class Node;
class UiRect;
} // namespace platform

namespace tarvo {

class GameManager;
class UIManager;

class ScreenTaps {
public:
    using Tap = std::function<void(const platform::UiRect& rect)>;
    using Report = std::function<void(const std::string& line)>;

    ScreenTaps(bool collect, Report report);

    // The play button of the home screen (the stand-in's or the real one's).
    [[nodiscard]] static platform::Node* PlayButton(platform::Node& home);

    // One look at the screens: true while they need the bot (a tap was queued, or a screen is on
    // its way), so that the board play and the level buttons wait.
    bool Step(platform::Engine& engine, GameManager& manager, UIManager& ui, double now, const Tap& tap);
    // At home, nothing left to collect or to claim.
    [[nodiscard]] bool HomeSettled() const noexcept { return homeSettled; }
    // A new visit to the home screen starts a new look at what it holds.
    void LeftHome() noexcept;

    [[nodiscard]] int Claims() const noexcept { return claims; }
    [[nodiscard]] int Drops() const noexcept { return drops; }
    [[nodiscard]] bool Collecting() const noexcept { return collect; }
    // Close the lucky wheel without spinning it (its reward stays pending).
    void KeepSpins(bool keep) noexcept { keepSpin = keep; }
    // "claims C drops D pending P".
    [[nodiscard]] std::string Summary() const;

private:
    bool Popups(platform::Engine& engine, GameManager& manager, double now, const Tap& tap);
    bool Home(platform::Engine& engine, GameManager& manager, double now, const Tap& tap);
    void Claimed(const std::optional<std::string>& key);
    void Settle();

    bool collect = false;
    bool keepSpin = false;
    Report report;
    int claims = 0;
    int drops = 0;
    // Keys tapped for and not yet seen applied.
    std::set<std::string> awaiting;
    // The drop popup last reported, so one popup is one line.
    std::int32_t reportedDrop = -1;
    double homeSince = -1.0;
    double nextTap = 0.0;
    bool homeSettled = false;
};

} // namespace tarvo
