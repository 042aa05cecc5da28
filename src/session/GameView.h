#pragma once

// The in-level screen: the level's clock, the count of cleared wares that decides the win, the
// combo counter with its countdown, the star counter, the rank bar and the three booster buttons.
// Every clear and every hint ends in UpdateStageProgress, which records the match in the profile
// first and only then counts it. Laid out in code (GameViewLayout.cpp).

#include "session/SessionView.h"

#include "platform/engine/Ref.h"
#include "platform/engine/tasks/Task.h"
#include "platform/engine/tweens/Tweens.h"

#include <cstdint>
#include <string>

namespace platform {
class Node;
class UiImage;
class UiLabel;
class UiRect;
} // namespace platform

namespace tarvo {

class BoostItem;
class GameManager;

class GameView final : public SessionView {
public:
    enum class ComboState : std::int32_t { HIDE = 0, SHOWING = 1, MOVING_FORWARD = 2, MOVING_BACK = 3 };
    enum class BoostType : std::int32_t { HINT = 0, SHUFFLE = 1, FREEZE = 2 };

    static constexpr float kDefaultTime = 200.0f;
    static constexpr float kResumeTime = 60.0f;
    static constexpr float kComboSeconds = 7.5f;
    static constexpr float kComboProgressMax = 100.0f;
    static constexpr double kFreezeSeconds = 10.0;
    static constexpr double kTutShowDelay = 1.0;
    static constexpr double kTutHideDelay = 6.0;
    static constexpr float kProgressBarWidth = 140.0f;
    static constexpr float kProgressBarHeight = 16.0f;

    // Builds the screen on a new node under parent (the in-level canvas).
    static GameView& Create(platform::Engine& engine, platform::Node& parent);

    std::int32_t currentCollectWares = 0;
    std::int32_t collectWaresMax = 0;
    std::int32_t collectStars = 0;
    std::int32_t comboCount = 0;
    std::int32_t timerMax = 0;
    float currentTime = 0.0f;
    ComboState currentComboState = ComboState::HIDE;
    platform::TweenHandle comboTween;
    float currentComboProgress = 0.0f;
    float currentComboProgressMax = kComboProgressMax;
    bool InFreeze = false;
    // Clears that landed after the clock ran out: they count only if play resumes.
    std::int32_t heldMatches = 0;

    platform::Ref<BoostItem> hintItem;
    platform::Ref<BoostItem> shuffleItem;
    platform::Ref<BoostItem> freezeItem;
    platform::Ref<platform::Node> frozenPanel;
    platform::Ref<platform::Node> tutObj;
    platform::Ref<platform::UiLabel> stageProgressTxt;
    platform::Ref<platform::UiRect> stageProgressBar;
    platform::Ref<platform::UiLabel> currentLevelTxt;
    platform::Ref<platform::UiLabel> collectStarTxt;
    platform::Ref<platform::UiLabel> timerTxt;
    platform::Ref<platform::UiLabel> collectedStarTxt;
    platform::Ref<platform::UiLabel> comboTxt;
    platform::Ref<platform::UiImage> comboLoading;
    platform::Ref<platform::Node> comboTransform;
    platform::Ref<platform::UiLabel> currentRankTxt;
    platform::Ref<platform::UiLabel> nextRankTxt;
    platform::Ref<platform::UiImage> rankProcessImg;
    // The star counter the flying stars aim at.
    platform::Ref<platform::UiRect> starTarget;

    void InitView() override;
    // True when the match counted.
    bool UpdateStageProgress();
    void GetStarCombo(std::int32_t combo);
    void RefreshBoostValue();
    void UpdateRankBar();
    void ResumeTimer();
    void HideTut();
    void UseHint();
    void UseShuffle();
    void UseFreeze();
    void PauseGame();
    void RemoveAds();
    void ShowCombo();
    void HideCombo();
    // "mm:ss" of a time span in seconds, fractions cut off.
    [[nodiscard]] static std::string FormatClock(float seconds);

private:
    void Tick(float dt) override;
    void UpdateTimer(float dt);
    void UpdateProgressDisplay();
    void UseBooster(BoostType type);
    void SetComboOpacity(float opacity);
    [[nodiscard]] platform::Task ShowTutAfter(double seconds, std::uint64_t epoch);
    [[nodiscard]] platform::Task HideTutAfter(double seconds, std::uint64_t epoch);
    [[nodiscard]] platform::Task FreezeTask(std::uint64_t epoch);
    [[nodiscard]] static bool SameLevel(std::uint64_t epoch);
    [[nodiscard]] BoostItem* Item(BoostType type) const;
    [[nodiscard]] static GameManager* Manager();
};

} // namespace tarvo
