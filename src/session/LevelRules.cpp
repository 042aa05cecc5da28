#include "session/LevelRules.h"

#include "platform/Random.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

namespace tarvo {

void LevelRules::Begin(std::int32_t totalProductCount, std::int32_t levelTime)
{
    ++epoch;
    begun = true;
    outcome = Outcome::PLAYING;
    currentCollectWares = 0;
    collectWaresMax = 3 * totalProductCount;
    collectStars = 0;
    // A level without its own time (-1) gets the default.
    const float t = levelTime == -1 ? kDefaultTime : static_cast<float>(levelTime);
    timerMax = static_cast<std::int32_t>(t);
    currentTime = t;
    inGameStar = 0;
    heldMatches = 0;
    comboCount = 0;
    currentComboState = ComboState::HIDE;
    currentComboProgress = 0.0f;
    currentComboProgressMax = kComboProgressMax;
    comboElapsed = 0.0f;
    InFreeze = false;
    freezesLeft.clear();
}

LevelRules::Step LevelRules::Tick(float dt, GAME_STATE state)
{
    Step step;
    if (currentComboState == ComboState::SHOWING) {
        comboElapsed += dt;
        const float share = std::min(comboElapsed / kComboSeconds, 1.0f);
        currentComboProgress = kComboProgressMax * (1.0f - share);
        if (share >= 1.0f) {
            HideCombo();
            step.comboEnded = true;
        }
    }
    if (!freezesLeft.empty()) {
        for (float& left : freezesLeft) {
            left -= dt;
        }
        const auto ended = std::erase_if(freezesLeft, [](float left) { return left <= 0.0f; });
        if (ended > 0) {
            InFreeze = false;
            step.freezeEnded = true;
        }
    }
    if (!begun || state != GAME_STATE::IN_GAME || InFreeze || outcome != Outcome::PLAYING) {
        return step;
    }
    // The time left must stay above zero: a frame that would take it to zero or past ends it.
    if (currentTime - dt > 0.0f) {
        currentTime -= dt;
        step.clockRan = true;
        return step;
    }
    outcome = Outcome::TIMED_OUT;
    step.timedOut = true;
    return step;
}

LevelRules::MatchVerdict LevelRules::Judge(GAME_STATE state) const noexcept
{
    // The clock ran out first: a clear landing now neither wins nor counts while the fail view is
    // up, but it is not lost if the player pays to go on.
    if (state == GAME_STATE::TIME_OUT) {
        return MatchVerdict::HOLD;
    }
    // A pause does not stop the clears already under way; an ended or left level counts nothing.
    if (outcome == Outcome::PLAYING && (state == GAME_STATE::IN_GAME || state == GAME_STATE::IN_GAME_POPUP)) {
        return MatchVerdict::COUNT;
    }
    return MatchVerdict::DROP;
}

LevelRules::Counted LevelRules::CountMatch(std::int32_t xpRank, std::int32_t rankStep)
{
    Counted counted;
    currentCollectWares += 3;
    // Drawn for every match, so the game's random numbers follow the same sequence whatever
    // the level.
    counted.stampDraw = platform::Random::Range(0, kStampDraws) == kStampHit;
    counted.rankStep = rankStep > 0 && xpRank % rankStep == 0;
    comboCount += 1;
    if (comboCount >= 2) {
        ShowCombo();
    }
    if (currentCollectWares == collectWaresMax) {
        outcome = Outcome::WON;
        counted.won = true;
    }
    return counted;
}

void LevelRules::ShowCombo() noexcept
{
    currentComboState = ComboState::SHOWING;
    currentComboProgressMax = kComboProgressMax;
    currentComboProgress = kComboProgressMax;
    comboElapsed = 0.0f;
}

void LevelRules::HideCombo() noexcept
{
    currentComboState = ComboState::HIDE;
    comboCount = 0;
}

std::string LevelRules::ComboText() const
{
    return fmt::format("X{}", comboCount - 1);
}

std::int32_t LevelRules::ResumeTimer() noexcept
{
    outcome = Outcome::PLAYING;
    currentTime = kResumeTime;
    return std::exchange(heldMatches, 0);
}

void LevelRules::StartFreeze()
{
    InFreeze = true;
    freezesLeft.push_back(kFreezeSeconds);
}

std::string LevelRules::FormatClock(float seconds)
{
    const auto whole = static_cast<long long>(std::floor(std::max(seconds, 0.0f)));
    return fmt::format("{:02}:{:02}", (whole / 60) % 60, whole % 60);
}

std::string LevelRules::ProgressText() const
{
    return std::to_string(currentCollectWares) + "/" + std::to_string(collectWaresMax);
}

float LevelRules::ProgressShare() const noexcept
{
    return collectWaresMax > 0 ? static_cast<float>(currentCollectWares) / static_cast<float>(collectWaresMax)
                               : 0.0f;
}

LevelRules::RankBar LevelRules::RankBarFor(std::int32_t xpRank, std::int32_t rankStep) noexcept
{
    if (rankStep <= 0) {
        return {};
    }
    const std::int32_t q = xpRank / rankStep;
    return {q + 1, q + 2, static_cast<float>(xpRank - q * rankStep) / static_cast<float>(rankStep)};
}

} // namespace tarvo
