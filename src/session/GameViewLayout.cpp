// The in-level screen's layout at the 720 x 1280 reference: the top bar (pause, stars, level,
// clock, progress), the rank bar under it, the combo badge, the booster buttons at the bottom,
// the frost overlay and the tutorial hand.

#include "session/GameView.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ui/OpacityGroup.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiLabel.h"
#include "platform/engine/ui/UiRect.h"
#include "session/BoostItem.h"
#include "session/IconGraphic.h"
#include "session/RoundedBox.h"
#include "session/Theme.h"

#include <string>

#include <fmt/format.h>

namespace tarvo {

namespace {

BoostItem& MakeBooster(platform::Engine& engine, platform::Node& parent, const std::string& name, float x,
    int unlockLevel, platform::Color color)
{
    platform::UiButton& button = Theme::Button(engine, parent, name, Theme::Bottom,
        {x, Theme::DockHeight * 0.5f - 4.0f}, {Theme::BoosterSize, Theme::BoosterSize}, color, "");
    platform::Node& node = button.GetNode();
    auto& item = node.AddComponent<BoostItem>();
    item.button = &button;
    Theme::Label(
        engine, node, "Name", Theme::Center, {0, 0}, {Theme::BoosterSize - 10, 50}, name, Theme::BodySize);

    platform::Node& count = Theme::Panel(
        engine, node, "Count", Theme::TopRight, {-10, -10}, {56, 56}, Theme::Badge, false, 28.0f)
                                .GetNode();
    item.countObj = &count;
    item.countText
        = &Theme::Label(engine, count, "Text", Theme::Center, {0, 0}, {52, 52}, "0", Theme::SmallSize);

    platform::Node& lock = Theme::Panel(engine, node, "Lock", Theme::Center, {0, 0},
        {Theme::BoosterSize, Theme::BoosterSize}, Theme::Lock, false, Theme::ButtonRadius)
                               .GetNode();
    item.lockObj = &lock;
    Theme::Label(engine, lock, "Text", Theme::Center, {0, 14}, {Theme::BoosterSize - 10, 40}, "LOCKED",
        Theme::SmallSize);
    Theme::Label(engine, lock, "Level", Theme::Center, {0, -22}, {Theme::BoosterSize - 10, 36},
        fmt::format("Level {}", unlockLevel), Theme::SmallSize, Theme::Gold);

    platform::Node& add = Theme::Panel(
        engine, node, "Add", Theme::TopRight, {-10, -10}, {56, 56}, Theme::Progress, false, 28.0f)
                              .GetNode();
    item.addObj = &add;
    Theme::Label(engine, add, "Text", Theme::Center, {0, 0}, {52, 52}, "+", Theme::HeadingSize);
    item.SetLock();
    return item;
}

} // namespace

GameView& GameView::Create(platform::Engine& engine, platform::Node& parent)
{
    platform::UiRect& root = Theme::Fill(engine, parent, "GameView");
    platform::Node& node = root.GetNode();
    auto& view = node.AddComponent<GameView>();
    platform::Ref<GameView> self(view);

    // Frost first, so that everything else draws over it.
    platform::UiRect& frost = Theme::Fill(engine, node, "FrozenPanel");
    auto& frostImage = frost.GetNode().AddComponent<platform::UiImage>();
    frostImage.SetColor(Theme::Frost);
    frostImage.SetTapTarget(false);
    Theme::Label(engine, frost.GetNode(), "Text", Theme::Top, {0, -330}, {500, 60}, "FROZEN",
        Theme::TitleSize, {0.85f, 0.95f, 1.0f, 0.9f});
    view.frozenPanel = &frost.GetNode();

    platform::Node& bar = Theme::Image(engine, node, "TopBar", Theme::Top, {0, -Theme::TopBarHeight * 0.5f},
        {720, Theme::TopBarHeight}, Theme::Bar)
                              .GetNode();
    Theme::Button(
        engine, bar, "Pause", Theme::TopLeft, {60, -75}, {84, 84}, Theme::ButtonAlt, "II", Theme::HeadingSize)
        .AddClickListener([self] {
            if (self) {
                self->PauseGame();
            }
        });

    IconGraphic& star = Theme::Icon(
        engine, bar, "StarIcon", Theme::TopLeft, {150, -75}, {56, 56}, IconShape::Star, Theme::Gold);
    view.starTarget = &star.Rect();
    view.collectStarTxt = &Theme::Label(engine, bar, "Stars", Theme::TopLeft, {225, -75}, {80, 50}, "0",
        Theme::HeadingSize, Theme::TextLight, platform::UiTextAlign::Left);
    view.collectedStarTxt = &Theme::Label(engine, bar, "Collected", Theme::TopLeft, {215, -115}, {80, 26},
        "0", Theme::SmallSize, Theme::Gold, platform::UiTextAlign::Left);

    view.currentLevelTxt
        = &Theme::Label(engine, bar, "Level", Theme::Top, {0, -38}, {220, 40}, "LV 1", Theme::BodySize);
    view.timerTxt
        = &Theme::Label(engine, bar, "Clock", Theme::Top, {0, -95}, {220, 64}, "00:00", Theme::TitleSize);

    view.stageProgressTxt = &Theme::Label(
        engine, bar, "ProgressText", Theme::TopRight, {-110, -55}, {180, 40}, "0/0", Theme::BodySize);
    Theme::Image(engine, bar, "ProgressTrack", Theme::TopRight, {-110, -100},
        {kProgressBarWidth, kProgressBarHeight}, Theme::BarTrack);
    platform::Node* track = bar.FindChild("ProgressTrack");
    platform::Node& fillNode = engine.CreateNode("ProgressBar", track);
    platform::UiRect& fill = platform::UiRect::On(fillNode);
    fill.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    fill.SetPivot({0.0f, 0.5f});
    fill.SetPivotPosition({0.0f, 0.0f});
    fill.SetExtraSize({0.0f, kProgressBarHeight});
    fillNode.AddComponent<platform::UiImage>().SetColor(Theme::Progress);
    fillNode.GetComponent<platform::UiImage>()->SetTapTarget(false);
    view.stageProgressBar = &fill;

    platform::Node& rank = Theme::Rect(engine, node, "RankBar", Theme::Top, {0, -180}, {420, 44}).GetNode();
    Theme::Panel(engine, rank, "CurrentBadge", Theme::Center, {-190, 0}, {44, 44}, Theme::Rank, false, 22.0f);
    view.currentRankTxt
        = &Theme::Label(engine, rank, "Current", Theme::Center, {-190, 0}, {44, 44}, "1", Theme::SmallSize);
    Theme::Image(engine, rank, "Track", Theme::Center, {0, 0}, {300, 18}, Theme::BarTrack);
    platform::UiImage& rankFill
        = Theme::Image(engine, rank, "Fill", Theme::Center, {0, 0}, {300, 18}, Theme::Rank);
    rankFill.SetFill(platform::UiFill::Horizontal);
    rankFill.SetFillAmount(0.0f);
    view.rankProcessImg = &rankFill;
    Theme::Panel(engine, rank, "NextBadge", Theme::Center, {190, 0}, {44, 44}, Theme::Rank, false, 22.0f);
    view.nextRankTxt
        = &Theme::Label(engine, rank, "Next", Theme::Center, {190, 0}, {44, 44}, "2", Theme::SmallSize);

    platform::Node& combo = Theme::Panel(engine, node, "Combo", Theme::TopRight, {-100, -260}, {170, 110},
        Theme::Bar, false, Theme::ButtonRadius)
                                .GetNode();
    combo.AddComponent<platform::OpacityGroup>().SetBlocksTaps(false);
    Theme::Label(
        engine, combo, "Name", Theme::Top, {0, -20}, {160, 32}, "COMBO", Theme::SmallSize, Theme::Gold);
    view.comboTxt
        = &Theme::Label(engine, combo, "Count", Theme::Center, {0, 0}, {160, 44}, "X1", Theme::HeadingSize);
    Theme::Image(engine, combo, "Track", Theme::Bottom, {0, 18}, {140, 12}, Theme::BarTrack);
    platform::UiImage& comboFill
        = Theme::Image(engine, combo, "Loading", Theme::Bottom, {0, 18}, {140, 12}, Theme::Gold);
    comboFill.SetFill(platform::UiFill::Horizontal);
    view.comboLoading = &comboFill;
    view.comboTransform = &combo;

    // The boosters sit on a dock of their own, so the shelves are framed to end above it.
    Theme::Image(engine, node, "BoosterDock", Theme::Bottom, {0, Theme::DockHeight * 0.5f},
        {720, Theme::DockHeight}, Theme::Bar);
    view.hintItem = &MakeBooster(engine, node, "Hint", -200, 2, Theme::Booster);
    view.shuffleItem = &MakeBooster(engine, node, "Shuffle", 0, 3, {0.55f, 0.35f, 0.90f, 1.0f});
    view.freezeItem = &MakeBooster(engine, node, "Freeze", 200, 4, {0.25f, 0.70f, 0.95f, 1.0f});
    view.hintItem->button->AddClickListener([self] {
        if (self) {
            self->UseHint();
        }
    });
    view.shuffleItem->button->AddClickListener([self] {
        if (self) {
            self->UseShuffle();
        }
    });
    view.freezeItem->button->AddClickListener([self] {
        if (self) {
            self->UseFreeze();
        }
    });

    platform::Node& tut
        = Theme::Rect(engine, node, "TutorialHand", Theme::Center, {0, -230}, {420, 150}).GetNode();
    Theme::Panel(
        engine, tut, "Hand", Theme::Center, {0, 30}, {86, 86}, {1.0f, 0.86f, 0.62f, 1.0f}, false, 43.0f);
    Theme::Label(engine, tut, "Finger", Theme::Center, {0, 30}, {86, 86}, "\u261D", Theme::TitleSize,
        Theme::TextDark, platform::UiTextAlign::Center, platform::FontFace::Regular);
    // White words over the wares need a dark ground of their own.
    Theme::Panel(engine, tut, "TextBack", Theme::Center, {0, -45}, {460, 52}, Theme::Bar, false, 26.0f);
    Theme::Label(engine, tut, "Text", Theme::Center, {0, -45}, {420, 44}, "Drag a ware to make three alike",
        Theme::BodySize, Theme::TextLight);
    tut.SetActive(false);
    view.tutObj = &tut;

    view.HideNow();
    return view;
}

} // namespace tarvo
