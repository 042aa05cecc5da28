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
#include "session/SafeAreaFit.h"
#include "session/Theme.h"
#include "session/TutorialHandPath.h"

#include <string>

#include <fmt/format.h>

namespace tarvo {

namespace {

// Builds one booster button and fills the BoostItem that drives it. Children made later draw over
// earlier ones, so the order here is also the stacking order: picture and name, count badge, lock,
// then the add badge. The tap listener is left to Create, which holds the view that the tap must
// reach.
BoostItem& MakeBooster(platform::Engine& /*engine*/, platform::Node& parent, const std::string& name, float x,
    int unlockLevel, platform::Color color, IconShape picture)
{
    // The centre sits 4 units below the dock's middle. The caption stays empty because the name
    // gets a small label of its own under the picture.
    platform::UiButton& button = Theme::Button(parent,
        {.name = name,
            .anchor = Theme::Bottom,
            .pos = {x, Theme::DockHeight * 0.5f - 4.0f},
            .size = {Theme::BoosterSize, Theme::BoosterSize},
            .color = color,
            .caption = ""});
    platform::Node& node = button.GetNode();
    auto& item = node.AddComponent<BoostItem>();
    item.button = &button;
    // The booster's picture, with its name small underneath.
    Theme::Icon(node,
        {.name = "Icon", .pos = {0, 12}, .size = {76, 76}, .shape = picture, .color = Theme::TextLight});
    Theme::Label(node,
        {.name = "Name",
            .anchor = Theme::Bottom,
            .pos = {0, 18},
            .size = {Theme::BoosterSize - 10, 28},
            .text = name,
            .fontSize = Theme::SmallSize});

    // A 52-unit square with a radius of 26 is a circle. Its centre lies 8 units inside the
    // button's corner, so it sticks out 18 units past the top and right edges. It catches no taps,
    // which leaves that corner to the button underneath.
    platform::Node& count = Theme::Panel(node,
        {.name = "Count",
            .anchor = Theme::TopRight,
            .pos = {-8, -8},
            .size = {52, 52},
            .color = Theme::Badge,
            .catchesTaps = false,
            .radius = 26.0f})
                                .GetNode();
    // Discs of 52, 44 and 38 units share one centre, which leaves a 4-unit rim, then a 3-unit
    // ring, around the face.
    Theme::Panel(count,
        {.name = "Ring",
            .size = {44, 44},
            .color = {1.0f, 0.42f, 0.42f, 1.0f},
            .catchesTaps = false,
            .radius = 22.0f});
    Theme::Panel(count,
        {.name = "Face", .size = {38, 38}, .color = Theme::Badge, .catchesTaps = false, .radius = 19.0f});
    item.countObj = &count;
    item.countText
        = &Theme::Label(count, {.name = "Text", .size = {48, 48}, .text = "0", .fontSize = Theme::SmallSize});

    // Locked: the button darkened under a gold padlock, with the level that opens it.
    platform::Node& lock = Theme::Panel(node,
        {.name = "Lock",
            .size = {Theme::BoosterSize, Theme::BoosterSize},
            .color = {0.16f, 0.13f, 0.12f, 0.86f},
            .catchesTaps = false,
            .radius = Theme::ButtonRadius})
                               .GetNode();
    // The cover spans the whole button but catches no taps, so a tap on a locked booster still
    // reaches the button's listener. The cover alone therefore does not stop its use.
    item.lockObj = &lock;
    Theme::Icon(lock,
        {.name = "Padlock",
            .pos = {0, 14},
            .size = {62, 62},
            .shape = IconShape::Lock,
            .color = Theme::Gold});
    // Made before the level text so that the dark letters land on the gold. Half of its 30-unit
    // height as radius gives fully round ends.
    Theme::Panel(lock,
        {.name = "LevelBack",
            .anchor = Theme::Bottom,
            .pos = {0, 20},
            .size = {86, 30},
            .color = Theme::Gold,
            .catchesTaps = false,
            .radius = 15.0f});
    // The unlock level is only printed here, as "Lv 2" for the hint, and is not handed to the
    // item. Changing the argument changes the label, not the rule.
    Theme::Label(lock,
        {.name = "Level",
            .anchor = Theme::Bottom,
            .pos = {0, 20},
            .size = {86, 30},
            .text = fmt::format("Lv {}", unlockLevel),
            .fontSize = Theme::SmallSize,
            .color = Theme::TextDark});

    // Shares its place and size with the count badge and is made after it, so it hides the count
    // while both are active. It also lies above the lock cover.
    platform::Node& add = Theme::Panel(node,
        {.name = "Add",
            .anchor = Theme::TopRight,
            .pos = {-8, -8},
            .size = {52, 52},
            .color = {0.20f, 0.55f, 0.18f, 1.0f},
            .catchesTaps = false,
            .radius = 26.0f})
                              .GetNode();
    Theme::Panel(add,
        {.name = "Face", .size = {44, 44}, .color = Theme::Progress, .catchesTaps = false, .radius = 22.0f});
    Theme::Icon(add, {.name = "Plus", .size = {30, 30}, .shape = IconShape::Plus, .color = Theme::TextLight});
    item.addObj = &add;
    // Comes last, once the button, count, lock and add references are all filled in.
    item.SetLock();
    return item;
}

// The bars' grounds: as wide as the screen however narrow the canvas is, and reaching past the
// safe area to the screen's top edge (top bar) or bottom edge (dock). Made before the bars, so
// they lie behind everything on them.
void BarGround(platform::Node& parent, const char* name, bool atTop)
{
    // Added on both the left and the right as well: under a parent 720 units wide the strip is
    // 1520 wide.
    constexpr float kPastTheSafeArea = 400.0f;
    platform::UiImage& ground = Theme::Image(parent, {.name = name, .color = Theme::Bar});
    platform::UiRect& rect = platform::UiRect::On(ground.GetNode());
    if (atTop) {
        // Both anchors lie on the parent's top edge, so the offsets are measured from there: the
        // strip runs from the bar's height below that edge to 400 units above it.
        rect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        rect.SetOffsets({-kPastTheSafeArea, -Theme::TopBarHeight}, {kPastTheSafeArea, kPastTheSafeArea});
    } else {
        // The mirror case: from 400 units below the parent's bottom edge up to the dock's height.
        rect.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
        rect.SetOffsets({-kPastTheSafeArea, -kPastTheSafeArea}, {kPastTheSafeArea, Theme::DockHeight});
    }
}

// A bar as wide as the safe area, so what is anchored to its corners stays on the screen; its
// ground is drawn by BarGround.
void StretchAcross(platform::Node& bar, bool atTop)
{
    // Replaces the position and fixed width the bar was made with. The zero side offsets make its
    // width follow the parent.
    platform::UiRect& rect = platform::UiRect::On(bar);
    if (atTop) {
        rect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        rect.SetOffsets({0.0f, -Theme::TopBarHeight}, {0.0f, 0.0f});
    } else {
        rect.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
        rect.SetOffsets({0.0f, 0.0f}, {0.0f, Theme::DockHeight});
    }
    // The bar's own image turns clear so that only the ground behind it paints the colour. A bar
    // without an image is left as it is.
    if (auto* image = bar.GetComponent<platform::UiImage>()) {
        image->SetColor(Theme::Clear);
    }
}

} // namespace

// Adds the parts in drawing order, from the frost at the back to the tutorial in front, and stores
// a reference to each part that the view updates later. Moving a block therefore changes what
// covers what. The component lives on the new node, and the caller gets a reference to it.
GameView& GameView::Create(platform::Engine& engine, platform::Node& parent)
{
    platform::UiRect& root = Theme::Fill(parent, {.name = "GameView"});
    platform::Node& node = root.GetNode();
    // Bars and buttons stay clear of a notch and a home bar; the bars' grounds reach past the
    // safe area to the screen's edges.
    node.AddComponent<SafeAreaFit>();
    auto& view = node.AddComponent<GameView>();
    platform::Ref<GameView> self(view);

    // Frost first, so that everything else draws over it.
    platform::UiRect& frost = Theme::Fill(node, {.name = "FrozenPanel"});
    auto& frostImage = frost.GetNode().AddComponent<platform::UiImage>();
    frostImage.SetColor(Theme::Frost);
    // The frost fills the whole view. As a tap target it would take the touches meant for what
    // lies behind it.
    frostImage.SetTapTarget(false);
    Theme::Label(frost.GetNode(),
        {.name = "Text",
            .anchor = Theme::Top,
            .pos = {0, -330},
            .size = {500, 60},
            .text = "FROZEN",
            .fontSize = Theme::TitleSize,
            .color = {0.85f, 0.95f, 1.0f, 0.9f}});
    view.frozenPanel = &frost.GetNode();

    BarGround(node, "TopBarGround", true);
    platform::Node& bar = Theme::Image(node,
        {.name = "TopBar",
            .anchor = Theme::Top,
            .pos = {0, -Theme::TopBarHeight * 0.5f},
            .size = {720, Theme::TopBarHeight},
            .color = Theme::Bar})
                              .GetNode();
    // The 720 units given above are only a starting width. In an area 600 wide they would overhang
    // by 60 on each side and put the pause button's centre right on the edge. Stretched, the bar
    // keeps that centre 60 units inside the left corner.
    StretchAcross(bar, true);
    Theme::Button(bar,
        {.name = "Pause",
            .anchor = Theme::TopLeft,
            .pos = {60, -75},
            .size = {84, 84},
            .color = Theme::ButtonAlt,
            .caption = "II",
            .fontSize = Theme::HeadingSize})
        .AddClickListener([self] {
            // The listener holds a Ref and tests it at every tap, so an empty one makes the tap do
            // nothing.
            if (self) {
                self->PauseGame();
            }
        });

    IconGraphic& star = Theme::Icon(bar,
        {.name = "StarIcon",
            .anchor = Theme::TopLeft,
            .pos = {150, -75},
            .size = {56, 56},
            .shape = IconShape::Star,
            .color = Theme::Gold});
    // The target is the icon's own rectangle, so moving the icon moves the aim with it.
    view.starTarget = &star.Rect();
    view.collectStarTxt = &Theme::Label(bar,
        {.name = "Stars",
            .anchor = Theme::TopLeft,
            .pos = {225, -75},
            .size = {80, 50},
            .text = "0",
            .fontSize = Theme::HeadingSize,
            .color = Theme::TextLight,
            .align = platform::UiTextAlign::Left});
    view.collectedStarTxt = &Theme::Label(bar,
        {.name = "Collected",
            .anchor = Theme::TopLeft,
            .pos = {215, -115},
            .size = {80, 26},
            .text = "0",
            .fontSize = Theme::SmallSize,
            .color = Theme::Gold,
            .align = platform::UiTextAlign::Left});

    view.currentLevelTxt = &Theme::Label(bar,
        {.name = "Level",
            .anchor = Theme::Top,
            .pos = {0, -38},
            .size = {220, 40},
            .text = "LV 1",
            .fontSize = Theme::BodySize});
    view.timerTxt = &Theme::Label(bar,
        {.name = "Clock",
            .anchor = Theme::Top,
            .pos = {0, -95},
            .size = {220, 64},
            .text = "00:00",
            .fontSize = Theme::TitleSize});

    view.stageProgressTxt = &Theme::Label(bar,
        {.name = "ProgressText",
            .anchor = Theme::TopRight,
            .pos = {-110, -55},
            .size = {180, 40},
            .text = "0/0",
            .fontSize = Theme::BodySize});
    Theme::Image(bar,
        {.name = "ProgressTrack",
            .anchor = Theme::TopRight,
            .pos = {-110, -100},
            .size = {kProgressBarWidth, kProgressBarHeight},
            .color = Theme::BarTrack});
    // Found by the name given just above. The two strings must stay equal, or the fill has no
    // track to sit in.
    platform::Node* track = bar.FindChild("ProgressTrack");
    platform::Node& fillNode = engine.CreateNode("ProgressBar", track);
    platform::UiRect& fill = platform::UiRect::On(fillNode);
    // Both anchors and the pivot sit at the middle of the track's left edge, so a change of width
    // moves only the right end.
    fill.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    fill.SetPivot({0.0f, 0.5f});
    fill.SetPivotPosition({0.0f, 0.0f});
    // With the anchors on one point the extra size is the whole size, so the bar starts with no
    // width. A width of 70 would cover half of the 140-unit track, which is why kProgressBarWidth
    // must match the track.
    fill.SetExtraSize({0.0f, kProgressBarHeight});
    fillNode.AddComponent<platform::UiImage>().SetColor(Theme::Progress);
    fillNode.GetComponent<platform::UiImage>()->SetTapTarget(false);
    view.stageProgressBar = &fill;

    // Hangs from the view, not from the top bar, and covers the band from 158 to 202 units below
    // the top edge.
    platform::Node& rank
        = Theme::Rect(node, {.name = "RankBar", .anchor = Theme::Top, .pos = {0, -180}, .size = {420, 44}})
              .GetNode();
    Theme::Panel(rank,
        {.name = "CurrentBadge",
            .pos = {-190, 0},
            .size = {44, 44},
            .color = Theme::Rank,
            .catchesTaps = false,
            .radius = 22.0f});
    view.currentRankTxt = &Theme::Label(rank,
        {.name = "Current", .pos = {-190, 0}, .size = {44, 44}, .text = "1", .fontSize = Theme::SmallSize});
    Theme::Image(rank, {.name = "Track", .size = {300, 18}, .color = Theme::BarTrack});
    // Lies exactly over the track and is cropped by its fill amount instead of being resized: 0.25
    // shows 75 of the 300 units. The amount is set to 0 below so that the bar starts empty.
    platform::UiImage& rankFill
        = Theme::Image(rank, {.name = "Fill", .size = {300, 18}, .color = Theme::Rank});
    rankFill.SetFill(platform::UiFill::Horizontal);
    rankFill.SetFillAmount(0.0f);
    view.rankProcessImg = &rankFill;
    // The track ends 150 units from the middle and the badge begins at 168, which leaves a gap of
    // 18. The current rank's badge mirrors this on the left.
    Theme::Panel(rank,
        {.name = "NextBadge",
            .pos = {190, 0},
            .size = {44, 44},
            .color = Theme::Rank,
            .catchesTaps = false,
            .radius = 22.0f});
    view.nextRankTxt = &Theme::Label(
        rank, {.name = "Next", .pos = {190, 0}, .size = {44, 44}, .text = "2", .fontSize = Theme::SmallSize});

    platform::Node& combo = Theme::Panel(node,
        {.name = "Combo",
            .anchor = Theme::TopRight,
            .pos = {-100, -260},
            .size = {170, 110},
            .color = Theme::Bar,
            .catchesTaps = false,
            .radius = Theme::ButtonRadius})
                                .GetNode();
    // The group gives the badge, its words and its bar one common opacity. It must not block taps,
    // because the badge lies over the play area even when it is faded out.
    combo.AddComponent<platform::OpacityGroup>().SetBlocksTaps(false);
    Theme::Label(combo,
        {.name = "Name",
            .anchor = Theme::Top,
            .pos = {0, -20},
            .size = {160, 32},
            .text = "COMBO",
            .fontSize = Theme::SmallSize,
            .color = Theme::Gold});
    view.comboTxt = &Theme::Label(
        combo, {.name = "Count", .size = {160, 44}, .text = "X1", .fontSize = Theme::HeadingSize});
    Theme::Image(combo,
        {.name = "Track",
            .anchor = Theme::Bottom,
            .pos = {0, 18},
            .size = {140, 12},
            .color = Theme::BarTrack});
    platform::UiImage& comboFill = Theme::Image(combo,
        {.name = "Loading",
            .anchor = Theme::Bottom,
            .pos = {0, 18},
            .size = {140, 12},
            .color = Theme::Gold});
    // Cropping by fill amount lets the countdown shrink the bar while its rectangle stays matched
    // to the track.
    comboFill.SetFill(platform::UiFill::Horizontal);
    view.comboLoading = &comboFill;
    view.comboTransform = &combo;

    // The boosters sit on a dock of their own, so the shelves are framed to end above it.
    BarGround(node, "DockGround", false);
    // The boosters are made after the dock and as its siblings, not its children, so they draw
    // over it and place themselves from the view's bottom edge.
    Theme::Image(node,
        {.name = "BoosterDock",
            .anchor = Theme::Bottom,
            .pos = {0, Theme::DockHeight * 0.5f},
            .size = {720, Theme::DockHeight},
            .color = Theme::Bar});
    StretchAcross(*node.FindChild("BoosterDock"), false);
    // The three buttons stand 200 units apart around the centre, and their locks read Lv 2, Lv 3
    // and Lv 4.
    view.hintItem = &MakeBooster(engine, node, "Hint", -200, 2, Theme::Booster, IconShape::Bulb);
    view.shuffleItem
        = &MakeBooster(engine, node, "Shuffle", 0, 3, {0.55f, 0.35f, 0.90f, 1.0f}, IconShape::Shuffle);
    view.freezeItem
        = &MakeBooster(engine, node, "Freeze", 200, 4, {0.25f, 0.70f, 0.95f, 1.0f}, IconShape::Snowflake);
    // Listeners are added only now because they go through the item's button reference, which
    // MakeBooster sets.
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

    // The tutorial: a hand that drags from a ware to the shelf that completes a set, again and
    // again while it shows, and a line of words just above the dock, clear of the wares.
    platform::Node& tut = Theme::Fill(node, {.name = "TutorialHand"}).GetNode();
    // The centre is 40 units above the dock and half the height is 26, so 14 units stay free
    // between the two.
    Theme::Panel(tut,
        {.name = "TextBack",
            .anchor = Theme::Bottom,
            .pos = {0, Theme::DockHeight + 40.0f},
            .size = {480, 52},
            .color = Theme::Bar,
            .catchesTaps = false,
            .radius = 26.0f});
    Theme::Label(tut,
        {.name = "Text",
            .anchor = Theme::Bottom,
            .pos = {0, Theme::DockHeight + 40.0f},
            .size = {440, 44},
            .text = "Drag a ware to make three alike",
            .fontSize = Theme::BodySize,
            .color = Theme::TextLight});
    // The pivot set below lies 4.4 units in from the left and top edges of this 110-unit square.
    // Whatever places the rectangle by its pivot thus places the fingertip.
    platform::UiRect& hand = Theme::Rect(tut, {.name = "Hand", .size = {110, 110}});
    // The picture's fingertip is its top-left corner: the pivot there puts the tip on the point.
    hand.SetPivot({0.04f, 0.96f});
    // The picture is a child of the hand's rectangle, so moving that rectangle is enough to move
    // the picture.
    Theme::Icon(hand.GetNode(),
        {.name = "Picture",
            .size = {110, 110},
            .shape = IconShape::Hand,
            .color = {1.0f, 0.86f, 0.66f, 1.0f}});
    // The path component gets the rectangle it is to move. The node is then switched off, so the
    // tutorial stays unseen until something activates tutObj.
    tut.AddComponent<TutorialHandPath>().hand = &hand;
    tut.SetActive(false);
    view.tutObj = &tut;

    // The finished screen is handed back hidden, so the caller has to show it.
    view.HideNow();
    return view;
}

} // namespace tarvo
