/*
 * Builds and runs the view shown after a won level: a card with the star count, two progress bars
 * and the button that leads on. Create makes the whole tree and leaves it hidden; InitView then
 * fills in the numbers from the GameManager and brings up rewards that are still pending, while
 * ShowView puts the card and its buttons into their starting state. NextLevel acts once, guarded
 * by settled, and only InitView clears that flag, so InitView has to run for each new win.
 * PlayStarVfx flies three stars to the counter and returns them to their remembered places.
 */
#include "session/WinView.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ui/OpacityGroup.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiLabel.h"
#include "platform/engine/ui/UiRect.h"
#include "profile/PlayerData.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/IconGraphic.h"
#include "session/RoundedBox.h"
#include "session/Theme.h"
#include "session/UIManager.h"

#include <string>

#include <fmt/format.h>

namespace tarvo {

using TarvoIntegration::PlayerData;

namespace {

// Each flight lasts 0.5 seconds and they start at 0, 0.25 and 0.5, so the last star lands after 1
// second.
constexpr float kStarFlight = 0.5f;
constexpr float kStarStagger = 0.25f;

// Track and bar share one place and size, so the track shows wherever the bar is not filled. Only
// the bar is returned, as the track never changes; it stays empty until InitView sets the amount.
platform::UiImage& ProgressBar(platform::Engine& /*engine*/, platform::Node& parent, const std::string& name,
    float y, platform::Color color)
{
    Theme::Image(
        parent, {.name = name + "Track", .pos = {0, y}, .size = {400, 28}, .color = Theme::BarTrack});
    platform::UiImage& bar
        = Theme::Image(parent, {.name = name, .pos = {0, y}, .size = {400, 28}, .color = color});
    bar.SetFill(platform::UiFill::Horizontal);
    bar.SetFillAmount(0.0f);
    return bar;
}

} // namespace

// The returned view sits on the root node, which covers the parent, and the parts it needs later
// are handed to it as they are made.
WinView& WinView::Create(platform::Engine& engine, platform::Node& parent)
{
    platform::UiRect& root = Theme::Fill(parent, {.name = "WinView"});
    root.GetNode().AddComponent<platform::UiImage>().SetColor(Theme::Backdrop);
    platform::Node& card = Theme::Panel(root.GetNode(),
        {.name = "Content", .pos = {0, -20}, .size = {560, 720}, .color = Theme::Card, .catchesTaps = true})
                               .GetNode();
    platform::Node& banner = Theme::Panel(card,
        {.name = "Banner",
            .anchor = Theme::Top,
            .size = {600, 110},
            .color = Theme::ButtonAlt,
            .catchesTaps = false,
            .radius = Theme::ButtonRadius})
                                 .GetNode();
    Theme::Label(banner,
        {.name = "Title", .size = {560, 100}, .text = "Level Complete!", .fontSize = Theme::TitleSize});

    platform::Node& starCounter = Theme::Icon(card,
        {.name = "StarCounter",
            .pos = {0, 170},
            .size = {96, 96},
            .shape = IconShape::Star,
            .color = Theme::Gold})
                                      .GetNode();
    auto& view = root.GetNode().AddComponent<WinView>();
    view.content = &card;
    view.banner = &banner;
    view.starVfxTarget = &starCounter;
    view.starTxt = &Theme::Label(card,
        {.name = "Stars",
            .pos = {0, 90},
            .size = {300, 60},
            .text = "0",
            .fontSize = Theme::HeadingSize,
            .color = Theme::TextDark});
    // The stars rest in a row at x -120, 0 and 120, near the lower edge of the card, and stay
    // inactive until PlayStarVfx needs them.
    for (int i = 0; i < 3; ++i) {
        platform::Node& star = Theme::Icon(card,
            {.name = fmt::format("StarVfx{}", i + 1),
                .pos = {-120.0f + 120.0f * static_cast<float>(i), -330},
                .size = {48, 48},
                .shape = IconShape::Star,
                .color = Theme::Gold})
                                   .GetNode();
        star.SetActive(false);
        (i == 0 ? view.starVfx1 : i == 1 ? view.starVfx2 : view.starVfx3) = &star;
    }
    // Has to come after the loop: while the star references are empty, PlaceOf gives zero and the
    // stars would fly from the middle of the card.
    view.RememberStarPositions();

    Theme::Label(card,
        {.name = "VictoryName",
            .pos = {0, 20},
            .size = {400, 36},
            .text = "Victory chest",
            .fontSize = Theme::SmallSize,
            .color = Theme::TextDark});
    view.victoryBar = &ProgressBar(engine, card, "VictoryBar", -20, Theme::Progress);
    view.victoryTxt = &Theme::Label(card,
        {.name = "VictoryText",
            .pos = {0, -20},
            .size = {400, 28},
            .text = "",
            .fontSize = Theme::SmallSize});
    Theme::Label(card,
        {.name = "SpinName",
            .pos = {0, -80},
            .size = {400, 36},
            .text = "Lucky wheel",
            .fontSize = Theme::SmallSize,
            .color = Theme::TextDark});
    view.spinBar = &ProgressBar(engine, card, "SpinBar", -120, Theme::Rank);
    view.spinTxt = &Theme::Label(card,
        {.name = "SpinText", .pos = {0, -120}, .size = {400, 28}, .text = "", .fontSize = Theme::SmallSize});

    // The click listeners hold this reference and test it before use, so a tap that arrives after
    // the view is gone does nothing.
    platform::Ref<WinView> self(view);
    view.nextButton = &Theme::Button(card,
        {.name = "Next",
            .pos = {0, -230},
            .size = {360, 100},
            .color = Theme::ButtonColor,
            .caption = "Next Level",
            .fontSize = Theme::HeadingSize});
    view.nextButton->AddClickListener([self] {
        if (self) {
            self->NextLevel();
        }
    });
    // Claim and Multiply lie over the same area as Next, at the same height, so they must not be
    // active together with it; ShowView switches both off.
    view.claimButton = &Theme::Button(card,
        {.name = "Claim",
            .pos = {-100, -230},
            .size = {180, 90},
            .color = Theme::ButtonAlt,
            .caption = "Claim"})
                            .GetNode();
    view.multiplierButton = &Theme::Button(card,
        {.name = "Multiply",
            .pos = {100, -230},
            .size = {180, 90},
            .color = Theme::ButtonAlt,
            .caption = "x2"})
                                 .GetNode();
    // claimButton is kept as a node because the view only switches it on and off, so the button
    // component is looked up here to attach the listener.
    platform::UiButton* claim = view.claimButton->GetComponent<platform::UiButton>();
    claim->AddClickListener([self] {
        if (self) {
            self->ClaimRW();
        }
    });
    view.HideNow();
    return view;
}

void WinView::OnCreate()
{
    RememberStarPositions();
}

// Call this only while the stars are at rest. During a flight it would take a point on the way as
// a star's home, and later flights would start and end there.
void WinView::RememberStarPositions()
{
    localPos1 = Theme::PlaceOf(starVfx1);
    localPos2 = Theme::PlaceOf(starVfx2);
    localPos3 = Theme::PlaceOf(starVfx3);
}

void WinView::InitView()
{
    // Cleared before the manager is checked, so the view accepts a tap again even when there are
    // no numbers to show.
    settled = false;
    GameManager* gm = GameManager::Existing();
    if (gm == nullptr) {
        return;
    }
    if (starTxt) {
        starTxt->SetText(std::to_string(gm->rules.inGameStar));
    }
    const GamePlaySetting& setting = gm->gamePlaySetting;
    // A maximum of zero or less gives an empty bar instead of a division by zero; 3 of 5 gives
    // 0.6.
    auto share = [](std::int32_t value, std::int32_t max) {
        return max > 0 ? static_cast<float>(value) / static_cast<float>(max) : 0.0f;
    };
    if (victoryTxt) {
        victoryTxt->SetText(std::to_string(gm->currentRewardVictoryProgress) + "/"
            + std::to_string(setting.rewardVictoryProgressMax));
    }
    if (victoryBar) {
        victoryBar->SetFillAmount(share(gm->currentRewardVictoryProgress, setting.rewardVictoryProgressMax));
    }
    if (spinTxt) {
        spinTxt->SetText(std::to_string(gm->currentLuckySpinProgress) + "/"
            + std::to_string(setting.luckySpinProgressMax));
    }
    if (spinBar) {
        spinBar->SetFillAmount(share(gm->currentLuckySpinProgress, setting.luckySpinProgressMax));
    }
    if (gm->uiManager) {
        // The two checks are independent, so both reward views can be brought up by one win. A
        // hook that no view has installed does nothing, and the wheel is initialised before it is
        // shown.
        if (PlayerData::Pending("victory:")) {
            gm->uiManager->rewardVictoryView.ShowView();
        }
        if (PlayerData::Pending("spin:")) {
            gm->uiManager->luckyWheelView.InitView();
            gm->uiManager->luckyWheelView.ShowView();
        }
    }
}

// Puts back what an earlier showing may have changed, above all the Next button, which NextLevel
// disables. It does not clear settled, so an enabled button alone is not enough for NextLevel to
// act.
void WinView::ShowView()
{
    SessionView::ShowView();
    if (content) {
        content->SetActive(true);
    }
    if (banner) {
        banner->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
    }
    if (multiplierButton) {
        multiplierButton->SetActive(false);
    }
    if (claimButton) {
        claimButton->SetActive(false);
    }
    if (nextButton) {
        nextButton->SetInteractable(true);
    }
}

void WinView::NextLevel()
{
    if (settled) {
        return;
    }
    // Set before the manager is called, so a second tap, or a call that comes back here while the
    // level changes, returns at the check above.
    settled = true;
    if (nextButton) {
        nextButton->SetInteractable(false);
    }
    AudioManager::ButtonSound();
    if (GameManager* gm = GameManager::Existing()) {
        gm->NextLevel();
    }
}

// Goes through NextLevel and so shares its guard: whichever of Claim and Next comes first counts,
// and the other is ignored.
void WinView::ClaimRW()
{
    NextLevel();
}

// The sound plays even when there is no counter to fly to; a missing star is skipped without
// holding up the others.
void WinView::PlayStarVfx()
{
    if (AudioManager* audio = AudioManager::Instance()) {
        AudioManager::Play(audio->moreCoinSound);
    }
    if (!starVfxTarget) {
        return;
    }
    // Target and homes can be mixed directly because Create puts the counter and the stars on the
    // same card with the same centre anchor. Giving one of them another anchor or parent would
    // send the stars to the wrong spot.
    const glm::vec3 target = Theme::PlaceOf(starVfxTarget);
    platform::Tweens& tweens = GetEngine().GetTweens();
    platform::Ref<WinView> self(this);
    const platform::Ref<platform::Node> stars[3] = {starVfx1, starVfx2, starVfx3};
    const glm::vec3 homes[3] = {localPos1, localPos2, localPos3};
    for (int i = 0; i < 3; ++i) {
        platform::Ref<platform::Node> star = stars[i];
        if (!star) {
            continue;
        }
        star->SetActive(true);
        const glm::vec3 home = homes[i];
        const bool last = i == 2;
        // Moves in a straight line from home to target: the first star goes from {-120, -330} to
        // {0, 170} and is at {-60, -80} halfway. The tween is tied to its star and runs on
        // unscaled time.
        tweens
            .Float(
                0.0f, 1.0f, kStarFlight,
                [star, home, target](float share) { Theme::SetPlace(star, home + (target - home) * share); },
                platform::TweenTarget::Of(*star))
            .SetDelay(kStarStagger * static_cast<float>(i))
            .SetUnscaled()
            .OnComplete([self, star, home, last] {
                // Hidden first and then put back home, so the return is not seen and the next
                // flight starts from rest.
                if (star) {
                    star->SetActive(false);
                    Theme::SetPlace(star, home);
                }
                // Only the third star refreshes the count, and it reads the value at landing, so
                // stars added during the flight are included.
                if (last && self && self->starTxt) {
                    if (GameManager* gm = GameManager::Existing()) {
                        self->starTxt->SetText(std::to_string(gm->rules.inGameStar));
                    }
                }
            });
    }
}

} // namespace tarvo
