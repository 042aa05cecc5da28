/*
 * Shows the level being played and passes the player's button presses on. The numbers come from
 * the GameManager's projection and its LevelRules; the view itself remembers just what it last
 * drew (shownCombo, shownClockSeconds, shownFreeze), so that widgets are rewritten on a change.
 * InitView resets everything for a new level, ShowFrame then follows the rules step by step, and
 * ShowStageProgress redraws the bars and the combo. Boosters go through UseBooster, which spends
 * from the stock before anything happens on the board. Widget references are tested before use, so
 * a view with some of them unset still works.
 */
#include "session/GameView.h"

#include "board/BoardGenerator.h"
#include "board/Boosters.h"
#include "platform/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/tasks/Waits.h"
#include "platform/engine/ui/OpacityGroup.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiLabel.h"
#include "platform/engine/ui/UiRect.h"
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

using State = GameManager::GAME_STATE;

// Looks the manager up on each call instead of storing it. The result can be null, and callers
// test for that.
GameManager* GameView::Manager()
{
    return GameManager::Existing();
}

// Points into the manager, so it must not be kept longer than the manager lives; the methods here
// fetch it anew.
const LevelRules* GameView::Rules()
{
    const GameManager* gm = Manager();
    return gm != nullptr ? &gm->rules : nullptr;
}

// The manager's level number, counters and rules must already be those of the new level: they are
// read here, and the tutorial tasks take the current epoch with them. An epoch from before the
// level started would make both tasks do nothing.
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
    const LevelRules& rules = gm->rules;
    // The remembered state and the opacity are reset together. ShowComboGroup acts only on a
    // difference, so a stale SHOWING here would leave the first combo of the new level invisible.
    shownCombo = LevelRules::ComboState::HIDE;
    SetComboOpacity(0.0f);
    ShowProgress();
    if (currentLevelTxt) {
        currentLevelTxt->SetText(fmt::format("LV {}", gm->currentLevel));
    }
    if (collectStarTxt) {
        collectStarTxt->SetText(std::to_string(rules.collectStars));
    }
    // The clock text is first written by the first clock update.
    shownClockSeconds = -1;
    if (timerTxt) {
        timerTxt->GetNode().SetActive(true);
    }
    if (collectedStarTxt) {
        collectedStarTxt->SetText(std::to_string(rules.inGameStar));
    }
    shownFreeze = false;
    if (frozenPanel) {
        frozenPanel->SetActive(false);
    }
    RefreshBoostValue();
    UpdateRankBar();
}

void GameView::ShowProgress()
{
    const LevelRules* rules = Rules();
    if (rules == nullptr) {
        return;
    }
    if (stageProgressTxt) {
        stageProgressTxt->SetText(rules->ProgressText());
    }
    if (stageProgressBar) {
        // The extra width grows with the share of the level done: a share of 0.25 gives a quarter
        // of kProgressBarWidth.
        stageProgressBar->SetExtraSize({kProgressBarWidth * rules->ProgressShare(), kProgressBarHeight});
    }
}

// Expects the rules to have been stepped already: step tells whether the clock ran, and the values
// are read from the rules themselves. When the clock did not run, its text stays as it is.
void GameView::ShowFrame(const LevelRules::Step& step)
{
    const LevelRules* rules = Rules();
    if (rules == nullptr) {
        return;
    }
    if (step.clockRan && timerTxt) {
        // The text shows whole seconds: a frame rewrites it only when they change.
        const auto whole = static_cast<long long>(std::floor(std::max(rules->currentTime, 0.0f)));
        // With 12.7 s left whole is 12, and the next rewrite comes when the time drops below 12.
        // The clamp to 0 matters as well: an overrun of -0.01 would otherwise floor to -1, the
        // mark for nothing shown yet.
        if (whole != shownClockSeconds) {
            shownClockSeconds = whole;
            timerTxt->SetText(LevelRules::FormatClock(rules->currentTime));
        }
    }
    ShowComboGroup();
    // This is what takes the frozen panel down when a freeze runs out; UseBooster puts it up at
    // once when one starts.
    if (rules->InFreeze != shownFreeze) {
        shownFreeze = rules->InFreeze;
        if (frozenPanel) {
            frozenPanel->SetActive(shownFreeze);
        }
    }
}

// Only hides the clock. InitView and ResumeTimer bring it back.
void GameView::ShowTimeOut()
{
    if (timerTxt) {
        timerTxt->GetNode().SetActive(false);
    }
}

// The opacity is set only when the state changes, but the fill is refreshed on every call while
// the combo is showing, since it moves all the time. A progress of 2 out of 8 fills a quarter.
void GameView::ShowComboGroup()
{
    const LevelRules* rules = Rules();
    if (rules == nullptr) {
        return;
    }
    if (rules->currentComboState != shownCombo) {
        shownCombo = rules->currentComboState;
        SetComboOpacity(shownCombo == LevelRules::ComboState::SHOWING ? 1.0f : 0.0f);
    }
    if (shownCombo == LevelRules::ComboState::SHOWING && comboLoading) {
        comboLoading->SetFillAmount(rules->currentComboProgress / rules->currentComboProgressMax);
    }
}

void GameView::ShowStageProgress()
{
    const LevelRules* rules = Rules();
    if (rules == nullptr) {
        return;
    }
    UpdateRankBar();
    ShowProgress();
    // Below a count of 2 the label keeps its old text; whether it can be seen is decided by
    // ShowComboGroup.
    if (rules->comboCount >= 2 && comboTxt) {
        comboTxt->SetText(rules->ComboText());
    }
    ShowComboGroup();
}

// The progress is counted in the manager; without one the answer is false.
bool GameView::UpdateStageProgress()
{
    GameManager* gm = Manager();
    return gm != nullptr && gm->UpdateStageProgress();
}

// Changes the rules first and then draws from them, so the group appears now and not with the next
// frame.
void GameView::ShowCombo()
{
    if (GameManager* gm = Manager()) {
        gm->rules.ShowCombo();
        ShowComboGroup();
    }
}

void GameView::HideCombo()
{
    if (GameManager* gm = Manager()) {
        gm->rules.HideCombo();
        ShowComboGroup();
    }
}

// Fades through the OpacityGroup and leaves the node active. Without that component nothing
// changes.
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
    if (GameManager* gm = Manager()) {
        gm->rules.GetStarCombo(combo);
        ShowStars();
    }
}

void GameView::ShowStars()
{
    const LevelRules* rules = Rules();
    if (rules != nullptr && collectStarTxt) {
        collectStarTxt->SetText(std::to_string(rules->inGameStar));
    }
}

// Without a positive rankStep no bar can be worked out, so the last one shown stays.
void GameView::UpdateRankBar()
{
    GameManager* gm = Manager();
    if (gm == nullptr || gm->gamePlaySetting.rankStep <= 0) {
        return;
    }
    const LevelRules::RankBar bar = LevelRules::RankBarFor(gm->currentXPRank, gm->gamePlaySetting.rankStep);
    if (currentRankTxt) {
        currentRankTxt->SetText(std::to_string(bar.current));
    }
    if (nextRankTxt) {
        nextRankTxt->SetText(std::to_string(bar.next));
    }
    if (rankProcessImg) {
        rankProcessImg->SetFillAmount(bar.fill);
    }
}

void GameView::RefreshBoostValue()
{
    GameManager* gm = Manager();
    if (gm == nullptr) {
        return;
    }
    // The index serves as position in this array, as BoostType and as unlock level, so the order
    // here must match the enum's values.
    const std::int32_t stocks[3] = {gm->currentHint, gm->currentShuffle, gm->currentFreeze};
    for (int i = 0; i < 3; ++i) {
        BoostItem* item = Item(static_cast<BoostType>(i));
        if (item == nullptr) {
            continue;
        }
        // Hint from level 2, shuffle from 3, freeze from 4.
        if (gm->currentLevel <= 1 + i) {
            // The lock comes before the stock, so an item owned too early still shows as locked.
            // At level 3, shuffle (i = 1) passes because 3 > 2, while freeze (i = 2) is locked
            // because 3 <= 3.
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
    // Reached only by a value outside the enum's three cases; callers treat null as no item.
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

// The order matters: level and state are checked first, then the item's state, then the stock is
// spent, and only then does the booster act.
void GameView::UseBooster(BoostType type)
{
    GameManager* gm = Manager();
    const int index = static_cast<int>(type);
    // The same unlock rule as in RefreshBoostValue. Outside IN_GAME, for example under a popup or
    // after time-out, the press is dropped without a sound.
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
            // The type is set before the view is shown, so that it opens for the right booster.
            gm->uiManager->buyBoostView->currentType = type;
            gm->uiManager->buyBoostView->ShowView();
        }
        return;
    }
    if (item->currentState != BoostItem::STATE::AVAILABLE) {
        return;
    }
    // Spending comes before the effect: if the manager refuses, the method ends with the board and
    // the rules untouched.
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
        // Read after the spend, so it is the count that is left. Using the last hint takes it from
        // 1 to 0, and the item turns unavailable below.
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
        // Freeze acts on the level's rules and not on the board. Setting shownFreeze along with
        // the panel lets ShowFrame see the end of the freeze as a change.
        gm->rules.StartFreeze();
        if (frozenPanel) {
            frozenPanel->SetActive(true);
        }
        shownFreeze = true;
        stock = gm->currentFreeze;
        break;
    }
    if (stock == 0) {
        item->SetUnAvailable();
    }
}

// Tells a delayed task whether the level it was started for is still being played.
bool GameView::SameLevel(std::uint64_t epoch)
{
    const GameManager* gm = Manager();
    return gm != nullptr && gm->LevelEpoch() == epoch;
}

// The epoch is passed by value and so kept in the coroutine while it waits. tutObj and the level
// are tested after the wait, because either may have changed in the meantime.
platform::Task GameView::ShowTutAfter(double seconds, std::uint64_t epoch)
{
    co_await platform::WaitGame(seconds);
    if (tutObj && SameLevel(epoch)) {
        tutObj->SetActive(true);
    }
}

// HideTut may already have been called during the wait; hiding the object a second time changes
// nothing.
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

// The action is installed in the UIManager from elsewhere; while it is empty the button does
// nothing.
void GameView::RemoveAds()
{
    GameManager* gm = Manager();
    if (gm != nullptr && gm->uiManager && gm->uiManager->removeAds) {
        gm->uiManager->removeAds();
    }
}

// The manager adds the time and the view then undoes ShowTimeOut. The text follows with the next
// clock update, as the whole seconds no longer match those last shown.
void GameView::ResumeTimer()
{
    GameManager* gm = Manager();
    if (gm == nullptr) {
        return;
    }
    gm->ResumeTimer();
    if (timerTxt) {
        timerTxt->GetNode().SetActive(true);
    }
}

} // namespace tarvo
