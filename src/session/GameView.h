#pragma once

// The in-level screen: it shows the level's clock, the count of cleared wares, the combo with its
// countdown, the star counter, the rank bar and the three booster buttons. The rules behind them
// (the game manager's LevelRules) decide; this view only shows them and forwards its buttons.
// Laid out in code (GameViewLayout.cpp).

#include "session/LevelRules.h"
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
    enum class BoostType : std::int32_t { HINT = 0, SHUFFLE = 1, FREEZE = 2 };

    static constexpr double kTutShowDelay = 1.0;
    static constexpr double kTutHideDelay = 6.0;
    static constexpr float kProgressBarWidth = 140.0f;
    static constexpr float kProgressBarHeight = 16.0f;

    // Builds the screen on a new node under parent (the in-level canvas).
    static GameView& Create(platform::Engine& engine, platform::Node& parent);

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

    // Shows the level the game manager has just begun.
    void InitView() override;
    // The operations the board, the buttons and the flying stars call. The level's rules live in
    // the game manager's LevelRules; these forward to it and show the result.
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

    // What a match changed: progress, rank bar, combo.
    void ShowStageProgress();
    // What a frame changed: the clock, the combo countdown, the frost.
    void ShowFrame(const LevelRules::Step& step);
    // The clock ran out: its text goes.
    void ShowTimeOut();
    void ShowStars();

private:
    void ShowProgress();
    void ShowComboGroup();
    void SetComboOpacity(float opacity);
    void UseBooster(BoostType type);
    [[nodiscard]] platform::Task ShowTutAfter(double seconds, std::uint64_t epoch);
    [[nodiscard]] platform::Task HideTutAfter(double seconds, std::uint64_t epoch);
    [[nodiscard]] static bool SameLevel(std::uint64_t epoch);
    [[nodiscard]] BoostItem* Item(BoostType type) const;
    [[nodiscard]] static GameManager* Manager();
    [[nodiscard]] static const LevelRules* Rules();

    // What the screen shows now, so that a frame rewrites only what changed.
    long long shownClockSeconds = -1;
    bool shownFreeze = false;
    LevelRules::ComboState shownCombo = LevelRules::ComboState::HIDE;
};

} // namespace tarvo
