#include "session/GameView.h"

#include "board/BoardGenerator.h"
#include "board/Boosters.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/engine/Engine.h"
#include "platform/engine/tasks/Waits.h"
#include "platform/engine/ui/OpacityGroup.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiLabel.h"
#include "platform/engine/ui/UiRect.h"
#include "profile/PlayerData.h"
#include "session/AudioManager.h"
#include "session/BoostItem.h"
#include "session/BuyBoostView.h"
#include "session/GameManager.h"
#include "session/PauseView.h"
#include "session/StarRoot.h"
#include "session/UIManager.h"

#include <cmath>
#include <fmt/format.h>
#include <utility>

namespace tarvo {

using TarvoIntegration::PlayerData;
using State = GameManager::GAME_STATE;

GameManager* GameView::Manager()
{
    return GameManager::Existing();
}

std::string GameView::FormatClock(float seconds)
{
    const auto whole = static_cast<long long>(std::floor(std::max(seconds, 0.0f)));
    return fmt::format("{:02}:{:02}", (whole / 60) % 60, whole % 60);
}

void GameView::InitView()
{
    GameManager* gm = Manager();
    if (gm == nullptr) {
        return;
    }
    // The tutorial tasks belong to this view, so it must be active before they start.
    GetNode().SetActive(true);
    if (gm->currentLevel == 1) {
        StartTask(ShowTutAfter(kTutShowDelay, gm->LevelEpoch()));
        StartTask(HideTutAfter(kTutHideDelay, gm->LevelEpoch()));
    } else if (tutObj) {
        tutObj->SetActive(false);
    }

    SetComboOpacity(0.0f);
    currentCollectWares = 0;
    heldMatches = 0;
    gm->inGameStar = 0;
    if (StarRoot* stars = gm->Stars()) {
        stars->SetPendingStars(0);
    }
    const LevelData level = gm->gameBoard ? gm->gameBoard->currentLv : LevelData{};
    collectWaresMax = 3 * level.totalProductCount;
    UpdateProgressDisplay();

    if (currentLevelTxt) {
        currentLevelTxt->SetText(fmt::format("LV {}", gm->currentLevel));
    }
    collectStars = 0;
    if (collectStarTxt) {
        collectStarTxt->SetText(std::to_string(collectStars));
    }

    const float t = level.time == LevelData::kDefaultTime ? kDefaultTime : static_cast<float>(level.time);
    timerMax = static_cast<std::int32_t>(t);
    currentTime = t;
    if (timerTxt) {
        timerTxt->GetNode().SetActive(true);
    }

    if (collectedStarTxt) {
        collectedStarTxt->SetText(std::to_string(gm->inGameStar));
    }
    comboCount = 0;
    comboTween.Kill();
    currentComboState = ComboState::HIDE;
    InFreeze = false;
    if (frozenPanel) {
        frozenPanel->SetActive(false);
    }
    RefreshBoostValue();
    UpdateRankBar();
}

void GameView::UpdateProgressDisplay()
{
    if (stageProgressTxt) {
        stageProgressTxt->SetText(
            std::to_string(currentCollectWares) + "/" + std::to_string(collectWaresMax));
    }
    if (stageProgressBar) {
        const float share = collectWaresMax > 0
            ? static_cast<float>(currentCollectWares) / static_cast<float>(collectWaresMax)
            : 0.0f;
        stageProgressBar->SetExtraSize({kProgressBarWidth * share, kProgressBarHeight});
    }
}

void GameView::Tick(float dt)
{
    UpdateTimer(dt);
}

void GameView::UpdateTimer(float dt)
{
    GameManager* gm = Manager();
    if (gm == nullptr || gm->currentState != State::IN_GAME || InFreeze) {
        return;
    }
    if (currentTime - dt > 0.0f) {
        currentTime -= dt;
        if (timerTxt) {
            timerTxt->SetText(FormatClock(currentTime));
        }
        return;
    }
    platform::Log::Info("Time OUT");
    if (timerTxt) {
        timerTxt->GetNode().SetActive(false);
    }
    gm->currentState = State::TIME_OUT;
    gm->ShowGameFail();
}

bool GameView::UpdateStageProgress()
{
    GameManager* gm = Manager();
    if (gm == nullptr) {
        return false;
    }
    // Only a level in play counts a match; a pause does not stop the clears already under way.
    // A clear that lands after the clock ran out waits for the paid resume: the time-out came
    // first, so it neither wins nor counts while the fail view is up. Once the level is won, or
    // left, nothing more counts.
    if (gm->currentState == State::TIME_OUT) {
        ++heldMatches;
        return false;
    }
    if (gm->currentState != State::IN_GAME && gm->currentState != State::IN_GAME_POPUP) {
        return false;
    }
    if (!PlayerData::RecordMatch(gm->Progress())) {
        return false;
    }
    currentCollectWares += 3;
    if (platform::Random::Range(0, 20) == 10) {
        gm->UnlockStamp();
    }
    const std::int32_t rankStep = gm->gamePlaySetting.rankStep;
    if (rankStep > 0 && gm->currentXPRank % rankStep == 0 && gm->uiManager) {
        gm->uiManager->rwRankView.ShowView();
    }
    UpdateRankBar();
    UpdateProgressDisplay();

    comboCount += 1;
    if (comboCount >= 2) {
        if (comboTxt) {
            comboTxt->SetText(fmt::format("X{}", comboCount - 1));
        }
        if (currentComboState == ComboState::SHOWING) {
            currentComboProgressMax = kComboProgressMax;
            comboTween.Restart();
        } else if (currentComboState == ComboState::HIDE) {
            ShowCombo();
        }
    }
    if (currentCollectWares == collectWaresMax) {
        gm->currentState = State::LEVEL_CLEAR;
        gm->ShowGameWin();
        platform::Log::Info("GAME WIN");
    }
    return true;
}

void GameView::ShowCombo()
{
    currentComboState = ComboState::SHOWING;
    currentComboProgressMax = kComboProgressMax;
    SetComboOpacity(1.0f);
    comboTween.Kill();
    platform::Ref<GameView> self(this);
    comboTween = GetEngine()
                     .GetTweens()
                     .Float(
                         kComboProgressMax, 0.0f, kComboSeconds,
                         [self](float value) {
                             if (!self) {
                                 return;
                             }
                             self->currentComboProgress = value;
                             if (self->comboLoading) {
                                 self->comboLoading->SetFillAmount(value / self->currentComboProgressMax);
                             }
                         },
                         platform::TweenTarget::Of(*this))
                     .SetEase(platform::Ease::Linear)
                     .OnComplete([self] {
                         if (self) {
                             self->HideCombo();
                         }
                     });
}

void GameView::HideCombo()
{
    currentComboState = ComboState::HIDE;
    comboCount = 0;
    SetComboOpacity(0.0f);
}

void GameView::SetComboOpacity(float opacity)
{
    if (!comboTransform) {
        return;
    }
    platform::OpacityGroup* group = comboTransform->GetComponent<platform::OpacityGroup>();
    if (group != nullptr) {
        group->SetOpacity(opacity);
    }
}

void GameView::GetStarCombo(std::int32_t combo)
{
    GameManager* gm = Manager();
    if (gm == nullptr) {
        return;
    }
    gm->inGameStar += combo;
    if (collectStarTxt) {
        collectStarTxt->SetText(std::to_string(gm->inGameStar));
    }
}

void GameView::UpdateRankBar()
{
    GameManager* gm = Manager();
    if (gm == nullptr || gm->gamePlaySetting.rankStep <= 0) {
        return;
    }
    const std::int32_t step = gm->gamePlaySetting.rankStep;
    const std::int32_t q = gm->currentXPRank / step;
    if (currentRankTxt) {
        currentRankTxt->SetText(std::to_string(q + 1));
    }
    if (nextRankTxt) {
        nextRankTxt->SetText(std::to_string(q + 2));
    }
    if (rankProcessImg) {
        rankProcessImg->SetFillAmount(
            static_cast<float>(gm->currentXPRank - q * step) / static_cast<float>(step));
    }
}

void GameView::RefreshBoostValue()
{
    GameManager* gm = Manager();
    if (gm == nullptr) {
        return;
    }
    const std::int32_t stocks[3] = {gm->currentHint, gm->currentShuffle, gm->currentFreeze};
    for (int i = 0; i < 3; ++i) {
        BoostItem* item = Item(static_cast<BoostType>(i));
        if (item == nullptr) {
            continue;
        }
        // Hint from level 2, shuffle from 3, freeze from 4.
        if (gm->currentLevel <= 1 + i) {
            item->SetLock();
        } else if (stocks[i] <= 0) {
            item->SetUnAvailable();
        } else {
            item->SetAvailable(stocks[i]);
        }
    }
}

BoostItem* GameView::Item(BoostType type) const
{
    switch (type) {
    case BoostType::HINT:
        return hintItem.Get();
    case BoostType::SHUFFLE:
        return shuffleItem.Get();
    case BoostType::FREEZE:
        return freezeItem.Get();
    }
    return nullptr;
}

void GameView::UseHint()
{
    UseBooster(BoostType::HINT);
}

void GameView::UseShuffle()
{
    UseBooster(BoostType::SHUFFLE);
}

void GameView::UseFreeze()
{
    UseBooster(BoostType::FREEZE);
}

void GameView::UseBooster(BoostType type)
{
    GameManager* gm = Manager();
    const int index = static_cast<int>(type);
    if (gm == nullptr || gm->currentLevel <= 1 + index || gm->currentState != State::IN_GAME) {
        return;
    }
    if (AudioManager* audio = AudioManager::Instance()) {
        AudioManager::Play(audio->btnSound);
    }
    BoostItem* item = Item(type);
    if (item == nullptr) {
        return;
    }
    if (item->currentState == BoostItem::STATE::UNAVAILABLE) {
        if (gm->uiManager && gm->uiManager->buyBoostView) {
            gm->uiManager->buyBoostView->currentType = type;
            gm->uiManager->buyBoostView->ShowView();
        }
        return;
    }
    if (item->currentState != BoostItem::STATE::AVAILABLE) {
        return;
    }
    const bool taken = type == BoostType::HINT ? gm->AddHint(-1)
        : type == BoostType::SHUFFLE           ? gm->AddShuffle(-1)
                                               : gm->AddFreeze(-1);
    if (!taken) {
        return;
    }
    std::int32_t stock = 0;
    switch (type) {
    case BoostType::HINT:
        platform::Log::Info("Use Hint");
        if (gm->gameBoard) {
            Boosters::ProcessHint(*gm->gameBoard);
        }
        stock = gm->currentHint;
        break;
    case BoostType::SHUFFLE:
        platform::Log::Info("Use Shuffle");
        if (gm->gameBoard) {
            Boosters::ProcessShuffle(*gm->gameBoard);
        }
        stock = gm->currentShuffle;
        break;
    case BoostType::FREEZE:
        InFreeze = true;
        StartTask(FreezeTask(gm->LevelEpoch()));
        stock = gm->currentFreeze;
        break;
    }
    if (stock == 0) {
        item->SetUnAvailable();
    }
}

bool GameView::SameLevel(std::uint64_t epoch)
{
    const GameManager* gm = Manager();
    return gm != nullptr && gm->LevelEpoch() == epoch;
}

platform::Task GameView::FreezeTask(std::uint64_t epoch)
{
    if (frozenPanel) {
        frozenPanel->SetActive(true);
    }
    co_await platform::WaitGame(kFreezeSeconds);
    // A freeze of a level left meanwhile must not end the next level's freeze early.
    if (!SameLevel(epoch)) {
        co_return;
    }
    InFreeze = false;
    if (frozenPanel) {
        frozenPanel->SetActive(false);
    }
}

platform::Task GameView::ShowTutAfter(double seconds, std::uint64_t epoch)
{
    co_await platform::WaitGame(seconds);
    if (tutObj && SameLevel(epoch)) {
        tutObj->SetActive(true);
    }
}

platform::Task GameView::HideTutAfter(double seconds, std::uint64_t epoch)
{
    co_await platform::WaitGame(seconds);
    if (SameLevel(epoch)) {
        HideTut();
    }
}

void GameView::HideTut()
{
    if (tutObj) {
        tutObj->SetActive(false);
    }
}

void GameView::PauseGame()
{
    GameManager* gm = Manager();
    // Only play can be paused: a pause opened once the level has ended would hand its continue
    // button a level that is already won or timed out.
    if (gm != nullptr && gm->currentState == State::IN_GAME && gm->uiManager && gm->uiManager->pauseView) {
        if (AudioManager* audio = AudioManager::Instance()) {
            AudioManager::Play(audio->btnSound);
        }
        gm->uiManager->pauseView->ShowView();
    }
}

void GameView::RemoveAds()
{
    GameManager* gm = Manager();
    if (gm != nullptr && gm->uiManager && gm->uiManager->removeAds) {
        gm->uiManager->removeAds();
    }
}

void GameView::ResumeTimer()
{
    GameManager* gm = Manager();
    if (gm == nullptr) {
        return;
    }
    gm->currentState = State::IN_GAME;
    currentTime = kResumeTime;
    if (timerTxt) {
        timerTxt->GetNode().SetActive(true);
    }
    // The clears that landed while the fail view was up count now, in the order they landed.
    // A combo star of such a clear was never flown, so it is credited at once.
    for (std::int32_t held = std::exchange(heldMatches, 0); held > 0 && gm->currentState == State::IN_GAME;
         --held) {
        if (UpdateStageProgress() && comboCount > 1) {
            GetStarCombo(comboCount);
        }
    }
}

} // namespace tarvo
