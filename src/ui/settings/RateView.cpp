/*
 * Builds a card with a question and two buttons, and closes it on either answer. Rate and No do
 * the same work: the button sound, then the inherited HideView. Neither records the answer or
 * opens a page, so a caller can't tell from this view which one was pressed.
 */
#include "ui/settings/RateView.h"

#include "platform/engine/Node.h"
#include "session/AudioManager.h"
#include "session/RoundedBox.h"
#include "session/Theme.h"
#include "ui/views/ViewBuild.h"

namespace tarvo {

RateView& RateView::Create(platform::Node& parent)
{
    auto& view = MakeView<RateView>(parent, "RateView");
    Backdrop(view.GetNode());
    platform::Node& card = Theme::Panel(
        view.GetNode(), {.name = "Card", .size = {560, 420}, .color = Theme::Card, .catchesTaps = true})
                               .GetNode();
    Theme::Label(card,
        {.name = "Title",
            .anchor = Theme::Top,
            .pos = {0, -70},
            .size = {480, 70},
            .text = "Enjoying the game?",
            .fontSize = Theme::HeadingSize,
            .color = Theme::TextDark});
    Theme::Label(card,
        {.name = "Text",
            .pos = {0, 20},
            .size = {480, 60},
            .text = "Tell us with a rating!",
            .fontSize = Theme::BodySize,
            .color = Theme::TextDark,
            .face = platform::FontFace::Regular});
    // Both buttons are 200 wide and their positions are 240 apart, which leaves a gap of 40
    // between them. Each handler is bound to this view instance.
    Theme::Button(card,
        {.name = "Rate",
            .pos = {-120, -120},
            .size = {200, 90},
            .color = Theme::ButtonColor,
            .caption = "Rate",
            .clicked = Calls(view, &RateView::Rate)});
    Theme::Button(card,
        {.name = "No",
            .pos = {120, -120},
            .size = {200, 90},
            .color = Theme::ButtonQuiet,
            .caption = "No thanks",
            .clicked = Calls(view, &RateView::No)});
    return view;
}

void RateView::Rate()
{
    AudioManager::ButtonSound();
    HideView();
}

void RateView::No()
{
    AudioManager::ButtonSound();
    HideView();
}

} // namespace tarvo
