/*
 * Drives the game between home, level, time-out and win, and joins the board, the level rules, the
 * profile and the views. The profile holds the lasting values; RefreshProjection copies them into
 * the current fields and redraws the views that show them. A level starts through StartBoard,
 * moves on with Tick and UpdateStageProgress, and ends in ShowGameWin or ShowGameFail.
 * currentState decides which actions count, so it is set before the calls that depend on it. Steps
 * that wait compare an epoch afterwards and stop if the account or level has changed.
 */
#include "session/GameManager.h"

#include "board/BoardGenerator.h"
#include "board/ClearVfx.h"
#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/engine/Engine.h"
#include "platform/engine/render/ParticleBurst.h"
#include "platform/engine/tasks/Waits.h"
#include "profile/LivesManager.h"
#include "profile/PlayerData.h"
#include "session/AudioManager.h"
#include "session/FailView.h"
#include "session/GameLoadingView.h"
#include "session/GameView.h"
#include "session/HomeRules.h"
#include "session/LivesComponent.h"
#include "session/PauseView.h"
#include "session/StarRoot.h"
#include "session/TarvoHaptics.h"
#include "session/UIManager.h"
#include "session/WinView.h"

#include <string>

#include <fmt/format.h>

namespace tarvo {

using TarvoIntegration::PlayerData;

namespace {

constexpr int kFireworkParticles = 90;

} // namespace

TarvoIntegration::LivesManager* GameManager::Lives() const
{
    return livesManager ? &livesManager->Lives() : nullptr;
}

void GameManager::SetStartupHook(StartupHook hook)
{
    startupHook = std::move(hook);
}

void GameManager::OnCreate()
{
    GetEngine().GetClock().SetTargetFrameRate(kTargetFrameRate);
    BoardHost::Install(this);
}

void GameManager::OnStart()
{
    // Subscribed before the startup hook runs, so profile changes the hook causes already reach
    // the fields and views. The callback holds a bare this, which is why OnRemove has to
    // unsubscribe.
    changedSubscription = PlayerData::Changed().Subscribe([this] { RefreshProjection(); });
    if (startupHook) {
        startupHook(*this);
    }
}

void GameManager::OnRemove()
{
    PlayerData::Changed().Unsubscribe(changedSubscription);
    changedSubscription = 0;
    BoardHost::Uninstall(this);
}

TarvoIntegration::ProgressSettings GameManager::Progress() const
{
    return {gamePlaySetting.luckySpinProgressMax, gamePlaySetting.rewardVictoryProgressMax,
        gamePlaySetting.rankStep, gamePlaySetting.rankRewardBonus};
}

StarRoot* GameManager::Stars() const
{
    // The plain pointer is handed out only while its owner handle is still set; callers have to
    // accept null.
    return starRootOwner ? starRoot : nullptr;
}

void GameManager::InitializeAccount()
{
    // Set first, because RefreshProjection reads the level only at home and the reward task gives
    // up in any other state.
    currentState = GAME_STATE::IN_HOME;
    currentLevel = PlayerData::GetInt("Level", 0);
    RefreshProjection();
    if (TarvoIntegration::LivesManager* lives = Lives()) {
        lives->InitializeAccount();
    }
    if (uiManager) {
        uiManager->homeView.InitView();
        uiManager->homeView.ShowView();
        uiManager->storeView.InitView();
    }
    StartTask(ResumePendingRewards());
}

void GameManager::RefreshProjection()
{
    if (!PlayerData::IsReady()) {
        return;
    }
    // During a level, currentLevel keeps naming the board being played even if the stored level
    // moves on. NextLevel and BackToHome read the new number when the level is left.
    if (currentState == GAME_STATE::IN_HOME) {
        currentLevel = PlayerData::GetInt("Level", 0);
    }
    currentCoin = PlayerData::GetInt("Coin", 0);
    currentStar = PlayerData::GetInt("Star", 0);
    currentHeart = PlayerData::GetInt("Lives", 0);
    currentHint = PlayerData::GetInt("Hint", 0);
    currentShuffle = PlayerData::GetInt("Shuffle", 0);
    currentFreeze = PlayerData::GetInt("Freeze", 0);
    currentLuckySpinProgress = PlayerData::GetInt("Spin", 0);
    currentRewardVictoryProgress = PlayerData::GetInt("VictoryReward", 0);
    currentXPRank = PlayerData::GetInt("XPRank", 0);
    // The fields above are up to date even without an interface; only the redrawing is skipped.
    if (!uiManager) {
        return;
    }
    UIManager& ui = *uiManager;
    ui.homeView.UpdateCoinTxt();
    ui.homeView.UpdateStarTxt();
    ui.storeView.UpdateCoinTxt();
    ui.storeView.UpdateStarTxt();
    if (ui.gameView) {
        ui.gameView->RefreshBoostValue();
    }
    if (TarvoIntegration::LivesManager* lives = Lives()) {
        lives->RefreshFromProfile();
    }
    ui.stampLayer.ReloadProjection();
    if (ui.albumView.IsShown()) {
        ui.albumView.Refresh();
    }
    for (const SliderPageHooks& page : ui.sliderNodes) {
        // A milestone page reloads its projection, a home page its view; each installs the
        // hook that applies to it.
        page.ReloadProjection();
        page.InitView();
    }
}

platform::Task GameManager::ResumePendingRewards()
{
    const std::int32_t epoch = PlayerData::Epoch();
    co_await platform::WaitReal(kPendingRewardDelay);
    // In the meantime the account may have changed or a level may have begun, and the popup would
    // then appear for the wrong profile or over the board.
    if (PlayerData::Epoch() == epoch && currentState == GAME_STATE::IN_HOME) {
        ShowPendingReward();
    }
}

void GameManager::ShowPendingReward()
{
    if (!PlayerData::IsReady()) {
        return;
    }
    const std::optional<std::string> key = PlayerData::Pending("");
    if (key && uiManager) {
        uiManager->rewardAchievementView.InitPending(*key);
        uiManager->rewardAchievementView.ShowView();
    }
}

void GameManager::StartBoard()
{
    EndLevel();
    // Without a board, or when it cannot be generated, the player is sent home with a message
    // instead of being left in an empty level.
    if (!gameBoard || !gameBoard->GenBoard()) {
        HandleLevelFailure();
        return;
    }
    // Read after GenBoard, since the product count and the time belong to the level it has just
    // set up.
    rules.Begin(gameBoard->currentLv.totalProductCount, gameBoard->currentLv.time);
    if (StarRoot* stars = Stars()) {
        stars->SetPendingStars(0);
    }
    if (uiManager && uiManager->gameView) {
        uiManager->gameView->InitView();
        uiManager->gameView->ShowView();
    }
}

void GameManager::InitGame()
{
    // Only from the home screen: a second tap on play while the home view fades out must not
    // build a second board.
    if (!PlayerData::IsReady() || currentState != GAME_STATE::IN_HOME) {
        return;
    }
    // Must come before StartBoard. If the board fails, that call ends in BackToHome, which sets
    // IN_HOME; setting IN_GAME afterwards would leave the home screen in the wrong state and block
    // the play button.
    currentState = GAME_STATE::IN_GAME;
    if (uiManager) {
        uiManager->homeView.HideView();
    }
    StartBoard();
}

void GameManager::LeaveLevelEffects()
{
    // Shared by replay and next level. It raises the curtain before the callers empty the board,
    // so the player does not see the pieces vanish.
    EndLevel();
    if (uiManager && uiManager->gameLoadingView) {
        uiManager->gameLoadingView->ShowView();
    }
    if (winVfx) {
        winVfx->Clear();
        winVfx->GetNode().SetActive(false);
    }
    if (uiManager && uiManager->winView) {
        uiManager->winView->HideView();
    }
}

void GameManager::ReplayLevel()
{
    if (!PlayerData::IsReady()) {
        return;
    }
    LeaveLevelEffects();
    if (gameBoard) {
        gameBoard->CleanBoard();
    }
    // currentLevel is left alone here, so the same level is built again; the star count goes back
    // to zero because those stars belong to the abandoned try.
    currentState = GAME_STATE::IN_GAME;
    rules.inGameStar = 0;
    StartBoard();
}

void GameManager::NextLevel()
{
    if (!PlayerData::IsReady()) {
        return;
    }
    LeaveLevelEffects();
    if (gameBoard) {
        gameBoard->CleanBoard();
    }
    // Read by hand because RefreshProjection leaves the level number alone outside the home state.
    currentLevel = PlayerData::GetInt("Level", 0);
    currentState = GAME_STATE::IN_GAME;
    rules.inGameStar = 0;
    StartBoard();
}

void GameManager::BackToHome()
{
    if (!PlayerData::IsReady()) {
        return;
    }
    EndLevel();
    currentLevel = PlayerData::GetInt("Level", 0);
    if (gameBoard) {
        gameBoard->CleanBoard();
    }
    if (uiManager && uiManager->gameView) {
        uiManager->gameView->HideView();
    }
    // Has to be set before the reward task at the end, which shows its popup only in this state.
    currentState = GAME_STATE::IN_HOME;
    if (uiManager && uiManager->gameLoadingView) {
        uiManager->gameLoadingView->ShowView();
    }
    rules.inGameStar = 0;
    // Stars still flying from the level left land nowhere.
    if (StarRoot* stars = Stars()) {
        stars->SetPendingStars(0);
    }
    if (uiManager) {
        uiManager->homeView.InitView();
        uiManager->homeView.ShowView();
        uiManager->storeView.InitView();
    }
    StartTask(ResumePendingRewards());
}

void GameManager::HandleLevelFailure()
{
    // Going home comes first, so the message appears over the home screen and not over a
    // half-built level.
    BackToHome();
    if (uiManager) {
        uiManager->Dialog("Level unavailable", "This level could not be loaded. Please try again.");
    }
}

void GameManager::ShowGameFail()
{
    if (uiManager && uiManager->failView) {
        uiManager->failView->ShowView();
    }
}

void GameManager::ShowGameWin()
{
    // A pause opened while the last set was still sliding closes: the level is over, and none of
    // its buttons may take the player back into it.
    if (uiManager && uiManager->pauseView && uiManager->pauseView->IsShown()) {
        uiManager->pauseView->HideView();
    }
    StartTask(ShowGameWinIE());
}

platform::Task GameManager::ShowGameWinIE()
{
    // Every wait ends with a look at the level: once it was replayed, replaced or left, the rest
    // of its win belongs to nothing on the screen.
    const std::uint64_t epoch = LevelEpoch();
    co_await platform::NextFrame();
    if (LevelEpoch() != epoch) {
        co_return;
    }
    const StarRoot* stars = Stars();
    // Stars still in flight are paid too: with 7 landed and 2 flying, 9 are settled, so the total
    // does not depend on how fast the effect runs.
    const std::int32_t settled = rules.inGameStar + (stars != nullptr ? stars->PendingStars() : 0);
    // Stored before the fireworks, so a player who leaves during the waits below keeps the win. If
    // the profile refuses, no celebration or win view follows.
    if (!PlayerData::CompleteLevel(currentLevel, settled, Progress())) {
        co_return;
    }
    co_await platform::WaitGame(kFireworkDelay);
    if (LevelEpoch() != epoch) {
        co_return;
    }
    if (AudioManager* audio = AudioManager::Instance()) {
        AudioManager::Play(audio->fireworkSound);
    }
    if (winVfx) {
        winVfx->GetNode().SetActive(true);
        winVfx->Emit(kFireworkParticles);
    }
    co_await platform::WaitGame(kWinViewDelay);
    if (LevelEpoch() != epoch) {
        co_return;
    }
    if (uiManager && uiManager->gameView) {
        uiManager->gameView->HideView();
    }
    if (AudioManager* audio = AudioManager::Instance()) {
        AudioManager::Play(audio->winSound);
    }
    if (uiManager && uiManager->winView) {
        uiManager->winView->InitView();
        uiManager->winView->ShowView();
    }
}

void GameManager::UnlockStamp()
{
    // The draw may yield nothing, and then no popup is shown.
    const std::optional<HomeRules::Drop> drop = HomeRules::DrawDrop(currentLevel);
    // The popup shows only an item that was really stored.
    if (drop && uiManager && uiManager->albumView.UnlockItem(drop->packageIndex, drop->itemIndex)) {
        uiManager->unlockStampView.InitView(drop->packageIndex, drop->itemIndex);
        uiManager->unlockStampView.ShowView();
    }
}

void GameManager::LeavePopup()
{
    if (currentState != GAME_STATE::IN_GAME_POPUP) {
        return;
    }
    if (uiManager) {
        const UIManager& ui = *uiManager;
        // Popups can overlap. While one of these three is up the state stays IN_GAME_POPUP, and
        // the level goes on only when the last has closed.
        if ((ui.pauseView && ui.pauseView->IsShown()) || ui.rwRankView.IsShown()
            || ui.unlockStampView.IsShown()) {
            return;
        }
    }
    currentState = GAME_STATE::IN_GAME;
}

bool GameManager::AddCounter(const char* key, std::int32_t amount)
{
    // Writes to the profile only; the cached fields follow through RefreshProjection. The amount
    // may be negative, as when the fail view charges 400 coins, and false means nothing should be
    // granted in return.
    return PlayerData::Add(key, amount);
}

bool GameManager::AddCoin(std::int32_t moreCoin)
{
    return AddCounter("Coin", moreCoin);
}

bool GameManager::AddHint(std::int32_t amount)
{
    return AddCounter("Hint", amount);
}

bool GameManager::AddShuffle(std::int32_t amount)
{
    return AddCounter("Shuffle", amount);
}

bool GameManager::AddFreeze(std::int32_t amount)
{
    return AddCounter("Freeze", amount);
}

bool GameManager::UpdateStageProgress()
{
    // The rules decide by the current state: a held match is stored for ResumeTimer, a dropped one
    // is forgotten. The result is true only for a match that was counted.
    switch (rules.Judge(currentState)) {
    case LevelRules::MatchVerdict::HOLD:
        rules.HoldMatch();
        return false;
    case LevelRules::MatchVerdict::DROP:
        return false;
    case LevelRules::MatchVerdict::COUNT:
        break;
    }
    // Recorded first: a match the profile refuses is not counted, does not move the combo and
    // cannot end the level. The record's Changed event refreshes currentXPRank before the count.
    if (!PlayerData::RecordMatch(Progress())) {
        return false;
    }
    const LevelRules::Counted counted = rules.CountMatch(currentXPRank, gamePlaySetting.rankStep);
    if (counted.stampDraw) {
        UnlockStamp();
    }
    if (counted.rankStep && uiManager) {
        uiManager->rwRankView.ShowView();
    }
    GameView* view = uiManager ? uiManager->gameView.Get() : nullptr;
    if (view != nullptr) {
        view->ShowStageProgress();
    }
    if (counted.won) {
        // Set before the win starts, so that the loop in ResumeTimer stops here and Open in the
        // fail view no longer holds.
        currentState = GAME_STATE::LEVEL_CLEAR;
        ShowGameWin();
        platform::Log::Info("GAME WIN");
    }
    return true;
}

void GameManager::ResumeTimer()
{
    // Needed before the loop, whose condition tests it and whose matches are judged by it.
    currentState = GAME_STATE::IN_GAME;
    // The clears that landed while the fail view was up count now, in the order they landed.
    // Their combo stars were never flown, so they are credited at once.
    for (std::int32_t held = rules.ResumeTimer(); held > 0 && currentState == GAME_STATE::IN_GAME; --held) {
        // A combo of 1 earns nothing here; stars are credited from the second match in a row.
        if (UpdateStageProgress() && rules.comboCount > 1) {
            rules.GetStarCombo(rules.comboCount);
            if (uiManager && uiManager->gameView) {
                uiManager->gameView->ShowStars();
            }
        }
    }
}

void GameManager::Tick(float dt)
{
    const LevelRules::Step step = rules.Tick(dt, currentState);
    GameView* view = uiManager ? uiManager->gameView.Get() : nullptr;
    if (view != nullptr) {
        view->ShowFrame(step);
    }
    if (!step.timedOut) {
        return;
    }
    platform::Log::Info("Time OUT");
    if (view != nullptr) {
        view->ShowTimeOut();
    }
    // The buttons of the fail view respond only in this state, so it is set before that view is
    // shown.
    currentState = GAME_STATE::TIME_OUT;
    ShowGameFail();
}

void GameManager::HideTut()
{
    if (uiManager && uiManager->gameView) {
        uiManager->gameView->HideTut();
    }
}

std::int32_t GameManager::ComboCount() const
{
    return rules.comboCount;
}

void GameManager::SpawnStar(glm::vec3 spawnPos, std::int32_t combo)
{
    if (StarRoot* stars = Stars()) {
        stars->SpawnStar(spawnPos, combo);
    } else if (uiManager && uiManager->gameView) {
        // Without the effect the stars land at once.
        uiManager->gameView->GetStarCombo(combo);
    }
}

void GameManager::PlaySelectSound()
{
    if (AudioManager* audio = AudioManager::Instance()) {
        AudioManager::Play(audio->selectItemSound);
    }
}

void GameManager::PlayComboSound()
{
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->PlayComboSound();
    }
}

void GameManager::ClearHaptic()
{
    const AudioManager* audio = AudioManager::Instance();
    // Any other value of the setting, or no audio manager, means no vibration.
    if (audio != nullptr && audio->hapticState == 1) {
        TarvoHaptics::MediumImpact();
    }
}

platform::ParticleBurst* GameManager::ComboVfx()
{
    return comboVfx.Get();
}

ClearVfx* GameManager::ClearEffect()
{
    return clearVfx.Get();
}

} // namespace tarvo
