/*
 * Builds the pieces that reward screens are put together from and plays their two sounds. Card
 * lays down a backdrop and a titled panel and hands back the panel as the parent for the screen's
 * own content; Row adds a line for one reward kind, with its text taken from KindName. No state is
 * kept here between calls, so callers hold on to the nodes and labels they want to change later.
 */
#include "ui/rewards/RewardViewParts.h"

#include "platform/engine/Node.h"
#include "platform/engine/ui/UiLabel.h"
#include "session/AudioManager.h"
#include "session/IconGraphic.h"
#include "session/RoundedBox.h"
#include "session/Theme.h"
#include "ui/views/ViewBuild.h"

namespace tarvo {

using TarvoIntegration::RewardType;

namespace RewardViewParts {

platform::Node& Card(platform::Node& view, const std::string& title, glm::vec2 size)
{
    Backdrop(view);
    platform::Node& card
        = Theme::Panel(view, {.name = "Card", .size = size, .color = Theme::Card, .catchesTaps = true})
              .GetNode();
    // Ribbon and title widths follow the card: a 540-wide card gets a 460-wide ribbon and a
    // 420-wide title box, so the text area stays narrower than the ribbon.
    Theme::Panel(card,
        {.name = "Ribbon",
            .anchor = Theme::Top,
            .pos = {0, 0},
            .size = {size.x - 80.0f, 96},
            .color = Theme::ButtonAlt,
            .radius = 24.0f});
    Theme::Label(card,
        {.name = "Title",
            .anchor = Theme::Top,
            .size = {size.x - 120.0f, 80},
            .text = title,
            .fontSize = Theme::HeadingSize + 6.0f});
    return card;
}

std::string KindName(RewardType type)
{
    // Without a default case a compiler can warn when a new RewardType is left out. A value
    // outside the four gives an empty string.
    switch (type) {
    case RewardType::COIN:
        return "Coins";
    case RewardType::HINT:
        return "Hint";
    case RewardType::SHUFFLE:
        return "Shuffle";
    case RewardType::FREEZE:
        return "Freeze";
    }
    return "";
}

platform::UiLabel& Row(
    platform::Node& parent, const std::string& name, RewardType type, glm::vec2 pos, platform::Node*& row)
{
    row = &Theme::Panel(
        parent, {.name = name, .pos = pos, .size = {420, 92}, .color = Theme::BarTrack, .radius = 30.0f})
               .GetNode();
    if (type == RewardType::COIN) {
        Theme::Icon(*row,
            {.name = "Icon",
                .pos = {-150, 0},
                .size = {70, 70},
                .shape = IconShape::Coin,
                .color = Theme::Coin});
    } else {
        // The booster's own colour and initial, as on the booster buttons.
        platform::Node& badge = Theme::Panel(*row,
            {.name = "Icon", .pos = {-150, 0}, .size = {70, 70}, .color = Theme::Booster, .radius = 35.0f})
                                    .GetNode();
        // "Hint" becomes "H"; substr(0, 1) is valid on an empty name too and yields an empty
        // letter.
        Theme::Label(
            badge, {.name = "Letter", .size = {60, 60}, .text = KindName(type).substr(0, 1), .fontSize = 36});
    }
    Theme::Label(*row,
        {.name = "Kind",
            .pos = {-20, 0},
            .size = {180, 60},
            .text = KindName(type),
            .fontSize = Theme::BodySize,
            .align = platform::UiTextAlign::Left});
    // Reads "+0" until the caller sets the amount through the returned label.
    return Theme::Label(*row,
        {.name = "Amount",
            .pos = {130, 0},
            .size = {140, 70},
            .text = "+0",
            .fontSize = Theme::HeadingSize,
            .color = Theme::Gold});
}

void PlayGiftSound()
{
    // Without an audio manager the call does nothing, so screens need no check of their own.
    if (AudioManager* audio = AudioManager::Instance()) {
        AudioManager::Play(audio->openGiftSound);
    }
}

void PlayCoinSound()
{
    if (AudioManager* audio = AudioManager::Instance()) {
        AudioManager::Play(audio->moreCoinSound);
    }
}

} // namespace RewardViewParts

} // namespace tarvo
