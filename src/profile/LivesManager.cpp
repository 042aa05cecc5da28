/*
 * Runs the lives rules against the stored profile and keeps a display copy of the outcome. Recover
 * brings the stored values up to the current clock reading, and RefreshFromProfile then rebuilds
 * the display copy and raises the events. Methods that decide by the display copy depend on that
 * order, so ConsumeLife and GiveInifinite run both steps before they choose. Changes are written
 * by callbacks passed to PlayerData::Update, which take their counters from the working document
 * they are given and not from the display copy.
 */
#include "profile/LivesManager.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <limits>

#include "platform/CheckedMath.h"
#include "platform/Errors.h"
#include "platform/Ticks.h"
#include "profile/PlayerData.h"
#include "profile/PlayerProfile.h"
#include "profile/ProfileFields.h"

namespace TarvoIntegration {

using platform::Json;

namespace {

constexpr const char* kInvalidInterval = "Invalid recovery interval.";
constexpr const char* kDisplayFailed = "Lives display refresh failed: ";

// Seconds from a stored reading to now, never negative (a clock set back counts as no time).
double SecondsSince(std::int64_t now, std::int64_t then)
{
    // Both readings become doubles before the subtraction, so the difference cannot overflow 64
    // bits.
    const double seconds = (static_cast<double>(now) - static_cast<double>(then))
        / static_cast<double>(platform::kTicksPerSecond);
    return std::max(0.0, seconds);
}

} // namespace

LivesManager::LivesManager(const platform::IWallClock& wallClock)
    : clock(&wallClock)
{
}

std::string LivesManager::LivesText() const
{
    return HasInfiniteLives() ? std::string("\u221E") : fmt::format("{}", lives);
}

std::string LivesManager::RemainingTimeString() const
{
    if (!HasInfiniteLives() && lives >= maxLives) {
        return CustomFullLivesText;
    }
    double seconds = HasInfiniteLives() ? remainingSecondsWithInfiniteLives : secondsToNextLife;
    // Written as a negated comparison so that NaN also becomes 0.
    if (!(seconds > 0)) {
        seconds = 0;
    }
    // Infinite periods are bounded by 2147483647 minutes, far inside 64 bits of seconds.
    const auto whole = static_cast<std::int64_t>(std::floor(std::min(seconds, 9.0e15)));
    const std::int64_t hours = whole / 3600;
    const std::int64_t minutes = whole % 3600 / 60;
    const std::int64_t rest = whole % 60;
    // 425 seconds give "07:05" and 3605 give "01:00:05". The simple format rounds up, so 3605
    // seconds show as "2 hr" and exactly 3600 as "1 hr".
    if (hours < 1) {
        return fmt::format("{:02}:{:02}", minutes, rest);
    }
    if (SimpleHourFormat) {
        return fmt::format("{} hr", static_cast<std::int64_t>(std::ceil(seconds / 3600.0)));
    }
    return fmt::format("{:02}:{:02}:{:02}", hours, minutes, rest);
}

// Settles an infinite period first and regains lives second. The return value has to be true even
// if the only change was clearing an expired period, because Recover writes nothing back on false.
bool LivesManager::RecoverState(Json& profile, std::int64_t now, double minutesToRecover)
{
    // The negated comparison rejects NaN along with zero and negative intervals.
    if (!(minutesToRecover > 0) || !std::isfinite(minutesToRecover)) {
        throw platform::InvalidOperationError(kInvalidInterval);
    }
    const std::int32_t lifeCount = ProfileFields::Integer(profile, "Lives");
    const std::int32_t slots = ProfileFields::Integer(profile, "MaxLives");
    const std::int64_t recovery = ProfileFields::Timestamp(profile, "LivesRecoveryTime");
    const std::int64_t infiniteStart = ProfileFields::Timestamp(profile, "InfiniteLivesStartTime");
    const std::int32_t infiniteMinutes = ProfileFields::Integer(profile, "InfiniteLivesMinutes");

    bool changed = false;
    if (infiniteMinutes > 0) {
        // A period without a start reading counts as long over.
        const double elapsed = infiniteStart == 0 ? std::numeric_limits<double>::infinity()
                                                  : SecondsSince(now, infiniteStart) / 60.0;
        // While the period runs, neither the lives nor their recovery reading is touched.
        if (elapsed < infiniteMinutes) {
            return false;
        }
        ProfileFields::SetInteger(profile, "InfiniteLivesMinutes", 0);
        ProfileFields::SetTimestamp(profile, "InfiniteLivesStartTime", 0);
        changed = true;
    }
    if (lifeCount >= slots) {
        return changed;
    }
    // A reading of 0 means that no wait has been started: the clock starts now and no life is
    // given yet.
    if (recovery == 0) {
        ProfileFields::SetTimestamp(profile, "LivesRecoveryTime", now);
        return true;
    }

    // The range is checked before the cast, since converting a double that does not fit a 64-bit
    // integer is undefined.
    const double product = minutesToRecover * static_cast<double>(platform::kTicksPerMinute);
    // 2^63 is the first double past the signed 64-bit range.
    if (product >= 9223372036854775808.0) {
        throw platform::OverflowError();
    }
    const auto interval = static_cast<std::int64_t>(product);
    // A tiny positive setting can truncate to 0 ticks, which would divide by zero below.
    if (interval <= 0) {
        throw platform::InvalidOperationError(kInvalidInterval);
    }
    // now - recovery cannot overflow: stored readings are never negative.
    const std::int64_t waited = now > recovery ? now - recovery : 0;
    // With 2 of 5 lives, a 30-minute interval and 75 minutes waited, 75 / 30 gives 2 lives due.
    // Lives become 4 and the recovery reading moves on by 60 minutes, leaving 15 towards the next
    // life. After 300 minutes the quotient is 10, but the 3 empty slots cap it, which also keeps
    // the cast to 32 bits below in range.
    const std::int64_t due = std::min<std::int64_t>(slots - lifeCount, waited / interval);
    if (due < 1) {
        return changed;
    }
    // The leftover time after the last whole interval counts towards the next life.
    const std::int64_t nextRecovery
        = platform::CheckedAdd(recovery, platform::CheckedMultiply(due, interval));
    ProfileFields::SetInteger(profile, "Lives", lifeCount + static_cast<std::int32_t>(due));
    ProfileFields::SetTimestamp(profile, "LivesRecoveryTime", nextRecovery);
    return true;
}

// An exception from the arithmetic leaves the stored profile as it was, because only the copy has
// been edited by then. When nothing changed, no update is made at all.
void LivesManager::Recover()
{
    if (!PlayerData::IsReady()) {
        return;
    }
    // The recovery reads and writes only the counters and the clock readings: it works on a copy
    // of those two sections, not of the whole document (this runs every second of play).
    const Json& stored = PlayerData::Store()->View();
    Json recovered = Json::object();
    recovered["integers"] = PlayerProfile::Object(PlayerProfile::Member(stored, "integers"));
    recovered["timestamps"] = PlayerProfile::Object(PlayerProfile::Member(stored, "timestamps"));
    if (!RecoverState(recovered, Now(), MinutesToRecover)) {
        return;
    }
    PlayerData::Update(
        "lives_recovery",
        [&recovered](Json& working) {
            // Replaces just these two sections; the other members of the working document stay as
            // they are.
            Json& document = PlayerProfile::Object(&working);
            document["integers"] = *PlayerProfile::Member(recovered, "integers");
            document["timestamps"] = *PlayerProfile::Member(recovered, "timestamps");
        },
        false, true);
}

void LivesManager::RefreshFromProfile()
{
    if (!PlayerData::IsReady()) {
        return;
    }
    const std::int64_t now = Now();
    // Read in place; every value is taken out before anyone is told of it.
    const Json& profile = PlayerData::Store()->View();
    maxLives = ProfileFields::Integer(profile, "MaxLives");
    lives = ProfileFields::Integer(profile, "Lives");

    const std::int64_t infiniteStart = ProfileFields::Timestamp(profile, "InfiniteLivesStartTime");
    const std::int32_t infiniteMinutes = ProfileFields::Integer(profile, "InfiniteLivesMinutes");
    // A 60-minute period started 10 minutes ago leaves 3600 - 600 = 3000 seconds.
    remainingSecondsWithInfiniteLives
        = infiniteStart == 0 ? 0 : std::max(0.0, infiniteMinutes * 60.0 - SecondsSince(now, infiniteStart));

    const std::int64_t recovery = ProfileFields::Timestamp(profile, "LivesRecoveryTime");
    // HasInfiniteLives reads the remaining seconds assigned just above, so this must come after
    // that assignment.
    secondsToNextLife = lives < maxLives && !HasInfiniteLives()
        ? std::max(0.0, MinutesToRecover * 60.0 - SecondsSince(now, recovery))
        : 0;

    OnLivesChanged.Raise(kDisplayFailed);
    OnRecoveryTimeChanged.Raise(kDisplayFailed);
}

void LivesManager::InitializeAccount()
{
    Recover();
    RefreshFromProfile();
}

// Recovering first lets a life that has just come due be spent, and stops an expired infinite
// period from still allowing free play. During a running period nothing is written; otherwise the
// result is that of the update.
bool LivesManager::ConsumeLife()
{
    if (!PlayerData::IsReady()) {
        return false;
    }
    Recover();
    RefreshFromProfile();
    if (HasInfiniteLives()) {
        return true;
    }
    if (lives <= 0) {
        return false;
    }
    const std::int64_t now = Now();
    return PlayerData::Update(
        "life_consume",
        [now](Json& working) {
            const std::int32_t current = ProfileFields::Integer(working, "Lives");
            // The recovery clock starts when the first life of a full set is spent.
            if (current == ProfileFields::Integer(working, "MaxLives")) {
                ProfileFields::SetTimestamp(working, "LivesRecoveryTime", now);
            }
            ProfileFields::SetInteger(working, "Lives", platform::CheckedSubtract(current, 1));
        },
        true, true);
}

void LivesManager::GiveOneLife()
{
    // The guard uses the display copy from the last refresh, while the increment below starts from
    // the count in the working document.
    if (!PlayerData::IsReady() || lives >= maxLives || HasInfiniteLives()) {
        return;
    }
    PlayerData::Update(
        "life_grant",
        [](Json& working) {
            ProfileFields::SetInteger(
                working, "Lives", platform::CheckedAdd(ProfileFields::Integer(working, "Lives"), 1));
        },
        false, true);
}

void LivesManager::FillLives()
{
    if (!PlayerData::IsReady()) {
        return;
    }
    PlayerData::Update(
        "life_fill",
        [](Json& working) {
            // The recovery reading can stay as it is: ConsumeLife restarts it when a life is next
            // spent from a full set.
            ProfileFields::SetInteger(working, "Lives", ProfileFields::Integer(working, "MaxLives"));
        },
        true, true);
}

void LivesManager::AddLifeSlots(std::int32_t quantity, bool fillLives)
{
    if (quantity <= 0) {
        return;
    }
    const std::int64_t now = Now();
    PlayerData::Update(
        "life_slots",
        [quantity, fillLives, now](Json& working) {
            // With 5 of 5 lives and 2 more slots, the total is 7 and 5 equals 7 - 2, so the
            // recovery clock starts. With 3 of 5 a wait is already under way and its reading is
            // kept.
            const std::int32_t slots
                = platform::CheckedAdd(ProfileFields::Integer(working, "MaxLives"), quantity);
            ProfileFields::SetInteger(working, "MaxLives", slots);
            if (fillLives) {
                ProfileFields::SetInteger(working, "Lives", slots);
            } else if (ProfileFields::Integer(working, "Lives") == slots - quantity) {
                // The lives were full: the new empty slots start recovering now.
                ProfileFields::SetTimestamp(working, "LivesRecoveryTime", now);
            }
        },
        true, true);
}

void LivesManager::GiveInifinite(std::int32_t minutes)
{
    if (!PlayerData::IsReady() || minutes <= 0) {
        return;
    }
    // Clears an expired period first, so that its old minutes are not added to the new ones.
    Recover();
    RefreshFromProfile();
    const bool running = HasInfiniteLives();
    const std::int64_t now = Now();
    PlayerData::Update(
        "infinite_lives",
        [minutes, running, now](Json& working) {
            ProfileFields::SetInteger(working, "Lives", ProfileFields::Integer(working, "MaxLives"));
            // A running period keeps its start and only grows: 30 minutes added to a 60-minute
            // period with 10 used make 90 from the same start, with 80 left.
            if (!running) {
                ProfileFields::SetTimestamp(working, "InfiniteLivesStartTime", now);
            }
            ProfileFields::SetInteger(working, "InfiniteLivesMinutes",
                platform::CheckedAdd(ProfileFields::Integer(working, "InfiniteLivesMinutes"), minutes));
        },
        true, true);
}

void LivesManager::Step(double unscaledTime)
{
    if (!PlayerData::IsReady() || unscaledTime < nextTick) {
        return;
    }
    // Moved on before the recovery, so that an exception there is met again after a second and not
    // at the next frame. It starts at 0, which lets the first step with a ready profile run at
    // once.
    nextTick = static_cast<float>(unscaledTime + 1.0);
    Recover();
    RefreshFromProfile();
}

// Does not wait for the next tick, so time spent in the background is credited right away; the
// tick schedule is left alone.
void LivesManager::OnResume()
{
    if (!PlayerData::IsReady()) {
        return;
    }
    Recover();
    RefreshFromProfile();
}

} // namespace TarvoIntegration
