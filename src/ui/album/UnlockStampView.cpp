/*
 * Shows a popup with the picture of a newly found album item and the name of the album it belongs
 * to. InitView fills it and puts the game into its popup state, ShowView displays it with a sound,
 * and HideView closes it and leaves that state again. InitView and HideView therefore belong
 * together: filling the popup without later hiding it would leave the game in the popup state.
 */
#include "ui/album/UnlockStampView.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiLabel.h"
#include "platform/engine/ui/UiRect.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/RoundedBox.h"
#include "session/Theme.h"
#include "ui/album/AlbumPictures.h"
#include "ui/views/ViewBuild.h"

namespace tarvo {

UnlockStampView& UnlockStampView::Create(platform::Node& parent, const std::vector<StampData>& stamps)
{
    auto& view = MakeView<UnlockStampView>(parent, "UnlockStampView");
    // The view keeps its own list so that InitView can look up album names by position.
    view.stamps = stamps;
    Backdrop(view.GetNode());
    platform::Node& card = Theme::Panel(
        view.GetNode(), {.name = "Card", .size = {540, 640}, .color = Theme::Card, .catchesTaps = true})
                               .GetNode();
    Theme::Panel(card,
        {.name = "Ribbon", .anchor = Theme::Top, .size = {460, 96}, .color = Theme::ButtonAlt, .radius = 24});
    Theme::Label(card,
        {.name = "Title",
            .anchor = Theme::Top,
            .size = {420, 80},
            .text = "New album item!",
            .fontSize = Theme::HeadingSize + 4.0f});
    Theme::Panel(
        card, {.name = "Frame", .pos = {0, 50}, .size = {290, 290}, .color = Theme::CardEdge, .radius = 30});
    view.icon = &Theme::Image(card, {.name = "Icon", .pos = {0, 50}, .size = {256, 256}});
    view.stampTxt = &Theme::Label(card,
        {.name = "Stamp",
            .pos = {0, -140},
            .size = {460, 50},
            .text = "",
            .fontSize = Theme::BodySize,
            .color = Theme::TextDark});
    Theme::Button(card,
        {.name = "Close",
            .anchor = Theme::Bottom,
            .pos = {0, 70},
            .size = {260, 90},
            .caption = "OK",
            .fontSize = Theme::HeadingSize,
            .clicked = Calls(view, &UnlockStampView::HideView)});
    return view;
}

// packageID selects the album and stampID the item inside it: the latter goes to ItemPicture in
// the place where the album slots pass a cellID.
void UnlockStampView::InitView(std::int32_t packageID, std::int32_t stampID)
{
    shownPackage = packageID;
    shownItem = stampID;
    // The state changes here and not in ShowView, so it is already in effect before the popup
    // appears.
    if (GameManager* gm = GameManager::Existing()) {
        gm->currentState = GameManager::GAME_STATE::IN_GAME_POPUP;
    }
    if (icon) {
        const std::string path = HomeContent::ItemPicture(packageID, stampID);
        // Resizing depends on the picture being found. A 180 by 200 picture replaces the initial
        // 256 by 256 size with its own; a missing one clears the sprite and leaves the size as it
        // was.
        if (AlbumPictures::SetPicture(*icon, path)) {
            // The picture's own size.
            if (const auto picture = GetEngine().GetAssets().LoadPicture(path)) {
                platform::UiRect::On(icon->GetNode())
                    .SetExtraSize({static_cast<float>(picture->width), static_cast<float>(picture->height)});
            }
        }
    }
    if (stampTxt) {
        // The negative test comes first because the cast would turn -1 into a huge index. An
        // unknown album gives an empty line, so text from an earlier item does not remain.
        const bool known = packageID >= 0 && static_cast<std::size_t>(packageID) < stamps.size();
        stampTxt->SetText(
            known ? "for the " + stamps[static_cast<std::size_t>(packageID)].stampName + " album" : "");
    }
}

void UnlockStampView::ShowView()
{
    BaseView::ShowView();
    if (AudioManager* audio = AudioManager::Instance()) {
        AudioManager::Play(audio->unlockMission);
    }
}

void UnlockStampView::HideView()
{
    // The view is hidden before the game leaves the popup state. The OK button comes through here
    // too, so both steps happen on a tap.
    BaseView::HideView();
    if (GameManager* gm = GameManager::Existing()) {
        gm->LeavePopup();
    }
}

} // namespace tarvo
