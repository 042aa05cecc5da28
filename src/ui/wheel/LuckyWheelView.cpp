/*
 * Builds the wheel screen, turns the wheel onto a segment chosen beforehand and claims the reward
 * when it stops. InitView looks up the pending reward and maps it to a segment, StartSpin tweens
 * the angle to that segment, and the tween's completion leads to ShowReward or OnlyClose.
 * PlaceSegments turns the angle into positions at each tween step. InitView has to run before each
 * spin: it sets the key, segment and account epoch that StartSpin relies on, and it alone clears
 * spinning.
 */
#include "ui/wheel/LuckyWheelView.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiLabel.h"
#include "profile/PlayerData.h"
#include "session/AudioManager.h"
#include "session/RoundedBox.h"
#include "session/Theme.h"
#include "ui/feedback/GameFeedback.h"
#include "ui/views/ViewBuild.h"

#include <cmath>
#include <numbers>

namespace tarvo {

using TarvoIntegration::PlayerData;

namespace {

constexpr float kWheelSize = 500.0f;
constexpr float kSegmentSize = 120.0f;
// The pointer is placed from this centre too, at a height of 90 + 250 + 10 = 350, just above the
// wheel's edge.
constexpr glm::vec2 kWheelCentre{0.0f, 90.0f};

// A missing or non-integer amount counts as 0, which makes SegmentOf fall back to its last
// segment.
std::int32_t AmountOf(const platform::Json& rewards, const char* id)
{
    const auto found = rewards.find(id);
    if (found == rewards.end() || !found->is_number_integer()) {
        return 0;
    }
    return static_cast<std::int32_t>(found->get<std::int64_t>());
}

} // namespace

// The three item ids are tested before coins, so {"1": 20, "102": 1} gives 2, not 1. Whatever
// matches nothing, even a value that is not an object, gives 5. The result therefore stays within
// 0 to 5, which ShowReward needs for its lookups.
std::int32_t LuckyWheelView::SegmentOf(const platform::Json& rewards)
{
    if (rewards.is_object()) {
        if (rewards.contains("101")) {
            return 0;
        }
        if (rewards.contains("102")) {
            return 2;
        }
        if (rewards.contains("103")) {
            return 4;
        }
    }
    const std::int32_t coins = rewards.is_object() ? AmountOf(rewards, "1") : 0;
    if (coins == 20) {
        return 1;
    }
    if (coins == 10) {
        return 3;
    }
    return 5;
}

LuckyWheelView& LuckyWheelView::Create(platform::Node& parent)
{
    auto& view = MakeView<LuckyWheelView>(parent, "LuckyWheelView");
    Backdrop(view.GetNode());
    platform::Node& card = Theme::Panel(
        view.GetNode(), {.name = "Card", .size = {660, 1000}, .color = Theme::Card, .catchesTaps = true})
                               .GetNode();
    Theme::Label(card,
        {.name = "Title",
            .anchor = Theme::Top,
            .pos = {0, -60},
            .size = {520, 70},
            .text = "Lucky Wheel",
            .fontSize = Theme::TitleSize,
            .color = Theme::TextDark});

    platform::Node& wheel = Theme::Panel(card,
        {.name = "Wheel",
            .pos = kWheelCentre,
            .size = {kWheelSize, kWheelSize},
            .color = Theme::ButtonAlt,
            .radius = kWheelSize / 2})
                                .GetNode();
    wheel.AddComponent<WheelView>();
    Theme::Panel(wheel, {.name = "Hub", .size = {110, 110}, .color = Theme::Curtain, .radius = 55.0f});
    // The turning part: its rotation is the wheel's angle; the segments are placed from it.
    view.rootItemTrans = &Theme::Rect(wheel, {.name = "Turn", .size = {10, 10}}).GetNode();
    // Distance from the wheel's centre to a segment's centre: 250 - 60 - 14 = 176, which leaves 14
    // units between the face of the top segment and the rim.
    view.wheelRadius = kWheelSize / 2 - kSegmentSize / 2 - 14.0f;
    for (std::size_t k = 0; k < Segments.size(); ++k) {
        const Segment& segment = Segments[k];
        // Slots are children of the wheel and not of the Turn node, so its rotation does not tilt
        // them and the captions stay upright.
        platform::Node& slot = Theme::Rect(wheel,
            {.name = "Segment" + std::to_string(k),
                .size = {kSegmentSize,
                    kSegmentSize}}).GetNode();
        // The marker is 16 units larger than the face, so it shows as an 8-unit gold border when
        // active.
        platform::Node& select = Theme::Panel(slot,
            {.name = "Select",
                .size = {kSegmentSize + 16, kSegmentSize + 16},
                .color = Theme::Gold,
                .radius = 30.0f})
                                     .GetNode();
        Theme::Panel(slot,
            {.name = "Face", .size = {kSegmentSize, kSegmentSize}, .color = Theme::Card, .radius = 26.0f});
        Theme::Icon(slot,
            {.name = "Icon", .pos = {0, 14}, .size = {64, 64}, .shape = segment.icon, .color = Theme::Gold});
        Theme::Label(slot,
            {.name = "Caption",
                .pos = {0, -36},
                .size = {110, 40},
                .text = segment.caption,
                .fontSize = Theme::BodySize,
                .color = Theme::TextDark});
        // Both lists grow in segment order, so one index finds a segment's marker as well as its
        // slot.
        view.selectObjList.emplace_back(&select);
        view.segmentNodes.emplace_back(&slot);
    }
    // The pointer above the wheel.
    Theme::Icon(card,
        {.name = "Pointer",
            .pos = {kWheelCentre.x, kWheelCentre.y + kWheelSize / 2 + 10.0f},
            .size = {60, 60},
            .shape = IconShape::Star,
            .color = Theme::Badge});

    // The result takes the same row as the two spin buttons, at -250, so it is only active while
    // they are hidden.
    platform::Node& result = Theme::Panel(
        card, {.name = "Result", .pos = {0, -250}, .size = {420, 110}, .color = Theme::ButtonColor})
                                 .GetNode();
    Theme::Label(result,
        {.name = "Won", .pos = {-110, 0}, .size = {160, 50}, .text = "You won", .fontSize = Theme::BodySize});
    view.rewardIcon
        = &Theme::Icon(result, {.name = "Icon", .pos = {40, 0}, .size = {70, 70}, .shape = IconShape::Coin});
    view.rewardValueTxt = &Theme::Label(result,
        {.name = "Value", .pos = {140, 0}, .size = {120, 60}, .text = "", .fontSize = Theme::HeadingSize});
    view.resultObject = &result;

    view.freeBtn = &Theme::Button(card,
        {.name = "Spin",
            .pos = {-110, -250},
            .size = {220, 100},
            .color = Theme::ButtonColor,
            .caption = "Spin",
            .fontSize = Theme::HeadingSize,
            .clicked = Calls(view, &LuckyWheelView::FreeSpin)});
    view.adsBtn = &Theme::Button(card,
        {.name = "ExtraSpin",
            .pos = {130, -250},
            .size = {220, 100},
            .color = Theme::Booster,
            .caption = "Extra spin",
            .clicked = Calls(view, &LuckyWheelView::WatchAdsSpin)});
    view.closeBtn = &CloseButton(card, Calls(view, &LuckyWheelView::Close));
    view.closeTextBtn = &Theme::Button(card,
        {.name = "Later",
            .anchor = Theme::Bottom,
            .pos = {0, 70},
            .size = {260, 80},
            .color = Theme::ButtonQuiet,
            .caption = "Later",
            .clicked = Calls(view, &LuckyWheelView::Close)});
    result.SetActive(false);
    // The slots are all created at the wheel's centre; this first placement, at angle 0, spreads
    // them out with segment 0 under the pointer.
    view.PlaceSegments();
    return view;
}

void LuckyWheelView::SetShown(const platform::Ref<platform::UiButton>& button, bool shown)
{
    if (button) {
        button->GetNode().SetActive(shown);
    }
}

void LuckyWheelView::OnlyClose()
{
    SetShown(freeBtn, false);
    SetShown(adsBtn, false);
    SetShown(closeTextBtn, false);
    SetShown(closeBtn, true);
}

void LuckyWheelView::InitView()
{
    // A turn still running is dropped without its completion, so it claims nothing and its reward
    // is looked up again below.
    spin.Kill(false);
    pendingKey = PlayerData::Pending("spin:");
    const std::optional<platform::Json> rewards = PlayerData::PendingRewards(pendingKey);
    spinning = false;
    // Remembered so that StartSpin can refuse a reward looked up for another account.
    accountEpoch = PlayerData::Epoch();
    if (!rewards) {
        // Nothing to spin for: the player can only leave.
        OnlyClose();
        return;
    }
    // Nothing is drawn at random here: the segment follows from the reward already prepared.
    randomRound = SegmentOf(*rewards);
    spinCount = 1;
    if (resultObject) {
        resultObject->SetActive(false);
    }
    SetShown(freeBtn, true);
    SetShown(adsBtn, false);
    SetShown(closeBtn, false);
    SetShown(closeTextBtn, true);
    for (const auto& select : selectObjList) {
        if (select) {
            select->SetActive(false);
        }
    }
}

void LuckyWheelView::FreeSpin()
{
    AudioManager::ButtonSound();
    StartSpin();
}

void LuckyWheelView::StartSpin()
{
    // A closing wheel still takes taps while it fades out; it no longer spins.
    if (spinning || !pendingKey || PlayerData::Epoch() != accountEpoch || !IsShowing()) {
        return;
    }
    // Stays true after the wheel has stopped, so one InitView allows a single turn.
    spinning = true;
    AudioManager::ButtonSound();
    SetShown(freeBtn, false);
    SetShown(adsBtn, false);
    SetShown(closeBtn, false);
    SetShown(closeTextBtn, false);
    --spinCount;
    // The completion gets its own copies of the epoch and the key, so it claims the reward this
    // turn was started for.
    const std::int32_t epoch = PlayerData::Epoch();
    const std::string key = *pendingKey;

    // From where the last turn left the wheel, to six full turns plus the segment's angle.
    angle = std::fmod(angle, 360.0f);
    // Segment 4 gives 2160 + 240 = 2400 degrees.
    const float target = FullTurns + SegmentDegrees * static_cast<float>(randomRound);
    const platform::Ref<LuckyWheelView> self(this);
    spin = GetEngine()
               .GetTweens()
               .Float(angle, target, SpinSeconds,
                   [self](float value) {
                       if (LuckyWheelView* view = self.Get()) {
                           view->angle = value;
                           view->PlaceSegments();
                       }
                   })
               .SetEase(platform::Ease::InOutExpo)
               .OnComplete([self, epoch, key] {
                   LuckyWheelView* view = self.Get();
                   // A view that is gone by the end of the turn claims nothing.
                   if (view == nullptr) {
                       return;
                   }
                   // The epoch is compared first, so no claim is tried after an account change.
                   // The reward is shown only once the claim has succeeded.
                   if (PlayerData::Epoch() == epoch && PlayerData::Claim(key)) {
                       view->ShowReward();
                   } else {
                       // Nothing was credited; the reward (if any is left) stays pending.
                       view->OnlyClose();
                   }
               });
}

void LuckyWheelView::ShowReward()
{
    if (AudioManager* audio = AudioManager::Instance()) {
        AudioManager::Play(audio->openGiftSound);
    }
    if (resultObject) {
        resultObject->SetActive(true);
    }
    const auto index = static_cast<std::size_t>(randomRound);
    if (index < selectObjList.size() && selectObjList[index]) {
        selectObjList[index]->SetActive(true);
    }
    // Segments and icons are read without a bounds check, so randomRound must be 0 to 5 here.
    const Segment& segment = Segments[index];
    // Must keep the same order as Segments. The shapes come from the view's own fields, so
    // changing one of those alters the result icon but not the wheel's.
    const IconShape icons[6] = {hintSpr, coinSpr, shuffleSpr, coinSpr, freezeSpr, coinSpr};
    if (rewardIcon) {
        rewardIcon->SetShape(icons[index]);
    }
    if (rewardValueTxt) {
        rewardValueTxt->SetText(segment.caption);
    }
    SetShown(freeBtn, false);
    SetShown(adsBtn, false);
    // InitView sets spinCount to 1 and StartSpin takes it to 0, so after a turn the close icon
    // appears and the Later button stays hidden.
    SetShown(closeBtn, spinCount <= 0);
    SetShown(closeTextBtn, spinCount > 0);
}

// Starts no spin; the tap is answered with a message only.
void LuckyWheelView::WatchAdsSpin()
{
    GameFeedback::Show(NoExtraSpins, 2.5f);
}

// Leaving before a spin claims nothing, so the reward stays pending.
void LuckyWheelView::Close()
{
    AudioManager::ButtonSound();
    HideView();
}

float LuckyWheelView::Angle() const
{
    return angle;
}

std::int32_t LuckyWheelView::SegmentUnderPointer() const
{
    // Segment k sits 60 x k degrees clockwise of the pointer when the wheel is at rest.
    const float turned = std::fmod(std::fmod(angle, 360.0f) + 360.0f, 360.0f);
    // Adding 360 before the second fmod brings negative angles into range. 2280 becomes 120 and
    // gives 2; 350 rounds to 6, and the remainder wraps it back to 0.
    return static_cast<std::int32_t>(std::lround(turned / SegmentDegrees)) % 6;
}

void LuckyWheelView::PlaceSegments()
{
    if (rootItemTrans) {
        rootItemTrans->GetTransform().SetLocalEuler({0.0f, 0.0f, angle});
    }
    for (std::size_t k = 0; k < segmentNodes.size(); ++k) {
        // Counter-clockwise from the pointer by the wheel's angle, less the segment's own place.
        const float degrees = angle - SegmentDegrees * static_cast<float>(k);
        // Zero degrees is the top of the wheel, and the minus on the sine makes growing angles run
        // to the left. At angle 60, segment 1 lies at (0, 176) under the pointer and segment 0 has
        // moved to about (-152, 88).
        const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
        Theme::SetPlace(
            segmentNodes[k], {-wheelRadius * std::sin(radians), wheelRadius * std::cos(radians), 0.0f});
    }
}

} // namespace tarvo
