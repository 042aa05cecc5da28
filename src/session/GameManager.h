#pragma once

// The play-session controller of the game scene: the game state, the number of the level being
// played, a display copy (projection) of the profile's counters, and the references to the
// board, the views, the lives and the shared effects. It starts, replays and chains levels,
// returns home, runs the win sequence (settle in the profile, fireworks, win view) and shows the
// fail view. It never writes progress itself: every change goes through PlayerData, and every
// commit comes back through PlayerData.Changed, on which the projection is rebuilt.
//
// It is the board's host (BoardHost): the board reads the state and the tuning
// through it and reports clears, which it forwards to the in-level view, the effects and the
// sounds.

#include <cstdint>
#include <functional>

#include "board/BoardHost.h"
#include "board/GamePlaySetting.h"
#include "platform/engine/Ref.h"
#include "platform/engine/tasks/Task.h"
#include "profile/PlayerDataTypes.h"
#include "profile/ProfileEvent.h"
#include "session/GameState.h"
#include "session/LevelRules.h"
#include "session/Singleton.h"

namespace platform {
class ParticleBurst;
} // namespace platform

namespace TarvoIntegration {
class LivesManager;
} // namespace TarvoIntegration

namespace tarvo {

class BoardGenerator;
class ClearVfx;
class LivesComponent;
class StarRoot;
class UIManager;

class GameManager final : public Singleton<GameManager>, public BoardHost {
public:
    using GAME_STATE = tarvo::GAME_STATE;

    GamePlaySetting gamePlaySetting;
    platform::Ref<platform::ParticleBurst> comboVfx;
    platform::Ref<platform::ParticleBurst> winVfx;
    platform::Ref<ClearVfx> clearVfx;
    // The flying-star effect; starRootOwner is the component it lives on (the effect is gone
    // when that is).
    StarRoot* starRoot = nullptr;
    platform::Ref<platform::Component> starRootOwner;
    platform::Ref<BoardGenerator> gameBoard;
    platform::Ref<UIManager> uiManager;
    // The lives rules in the scene (they step themselves once a second).
    platform::Ref<LivesComponent> livesManager;

    std::int32_t currentLevel = 0;
    std::int32_t currentCoin = 0;
    std::int32_t currentStar = 0;
    std::int32_t currentHeart = 0;
    std::int32_t currentHint = 0;
    std::int32_t currentShuffle = 0;
    std::int32_t currentFreeze = 0;
    std::int32_t currentLuckySpinProgress = 0;
    std::int32_t currentRewardVictoryProgress = 0;
    std::int32_t currentXPRank = 0;
    GAME_STATE currentState = GAME_STATE::IN_HOME;
    // The rules of the level being played: clock, combo, progress, stars (inGameStar), and
    // whether it is won or out of time. The in-level view shows them.
    LevelRules rules;

    static constexpr int kTargetFrameRate = 60;
    static constexpr double kPendingRewardDelay = 0.3;
    static constexpr double kFireworkDelay = 1.0;
    static constexpr double kWinViewDelay = 1.5;

    // What starts the session once the manager starts (the session bootstrap, or the desktop
    // app's local account while there is none). It calls InitializeAccount when a profile is
    // bound and ready.
    using StartupHook = std::function<void(GameManager&)>;
    static void SetStartupHook(StartupHook hook);

    void InitializeAccount();
    void RefreshProjection();
    void InitGame();
    void ReplayLevel();
    void NextLevel();
    void BackToHome();
    void HandleLevelFailure();
    void ShowGameWin();
    void ShowGameFail();
    void UnlockStamp();
    // An in-level popup (pause, rank bonus, album drop) closed: back to IN_GAME, but only from
    // IN_GAME_POPUP and once no other popup is still open.
    void LeavePopup();
    void ShowPendingReward();
    bool AddCoin(std::int32_t moreCoin);
    bool AddHint(std::int32_t amount);
    bool AddShuffle(std::int32_t amount);
    bool AddFreeze(std::int32_t amount);
    // The paid resume (GameView.ResumeTimer): 60 s more; clears that landed meanwhile count now.
    void ResumeTimer();

    // The tuning values the profile's settlement and rank rules take.
    [[nodiscard]] TarvoIntegration::ProgressSettings Progress() const;
    // The flying-star effect, if it is still there.
    [[nodiscard]] StarRoot* Stars() const;
    // The lives rules, if the scene has them.
    [[nodiscard]] TarvoIntegration::LivesManager* Lives() const;
    // Changes whenever a level starts or is left. A wait, a flight or a late callback
    // remembers it and does nothing once it has changed: what it was for has ended.
    [[nodiscard]] std::uint64_t LevelEpoch() const noexcept { return rules.Epoch(); }

    // BoardHost
    [[nodiscard]] std::int32_t CurrentLevel() const override { return currentLevel; }
    [[nodiscard]] const GamePlaySetting& PlaySetting() const override { return gamePlaySetting; }
    [[nodiscard]] bool InGame() const override { return currentState == GAME_STATE::IN_GAME; }

    // BoardHost: what a move, a clear or a booster reports
    bool UpdateStageProgress() override;
    void HideTut() override;
    [[nodiscard]] std::int32_t ComboCount() const override;
    void SpawnStar(glm::vec3 spawnPos, std::int32_t combo) override;
    void PlaySelectSound() override;
    void PlayComboSound() override;
    void ClearHaptic() override;
    [[nodiscard]] platform::ParticleBurst* ComboVfx() override;
    [[nodiscard]] ClearVfx* ClearEffect() override;

protected:
    // Sets the frame rate and installs itself as the board's host. It replaces the singleton's
    // creation step: the instance is always found through Instance.
    void OnCreate() override;
    void OnStart() override;
    void OnRemove() override;
    // Steps the level's rules and acts on what they decide.
    void Tick(float dt) override;

private:
    [[nodiscard]] platform::Task ResumePendingRewards();
    [[nodiscard]] platform::Task ShowGameWinIE();
    // Steps 3 and 4 of starting a level: build the board, then show the in-level view.
    void StartBoard();
    void LeaveLevelEffects();
    // The level being played has ended for good (left, replayed or replaced).
    void EndLevel() noexcept { rules.End(); }
    [[nodiscard]] static bool AddCounter(const char* key, std::int32_t amount);

    TarvoIntegration::ProfileEvent::Subscription changedSubscription = 0;
    static inline StartupHook startupHook;
};

} // namespace tarvo
