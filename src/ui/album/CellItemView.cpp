/*
 * Builds an album slot as two overlapping panels, one with the picture and gold stars, the other
 * with a question mark and grey stars, and switches between them. Both star rows are created at
 * full length, and ShowView hides the surplus for the item's rarity. The slot does not read the
 * profile: AlbumView::Refresh passes the stored value in, so the same slot can be refilled for
 * another album.
 */
#include "ui/album/CellItemView.h"

#include "platform/engine/Node.h"
#include "platform/engine/ui/UiImage.h"
#include "session/IconGraphic.h"
#include "session/RoundedBox.h"
#include "session/Theme.h"
#include "ui/album/AlbumPictures.h"

namespace tarvo {

namespace {

constexpr platform::Color kSlotColor{1.0f, 0.97f, 0.90f, 1.0f};
constexpr platform::Color kLockedSlot{0.36f, 0.34f, 0.36f, 1.0f};
constexpr platform::Color kGreyStar{0.62f, 0.62f, 0.64f, 1.0f};

void Stars(platform::Node& parent, std::array<platform::Ref<platform::Node>, CellItemView::MaxStars>& stars,
    platform::Color color)
{
    for (std::size_t i = 0; i < stars.size(); ++i) {
        // The three stars sit at -36, 0 and 36. Converting the index to float before subtracting 1
        // matters, as an unsigned 0 - 1 would wrap.
        stars[i] = &Theme::Icon(parent,
            {.name = "Star" + std::to_string(i + 1),
                .anchor = Theme::Bottom,
                .pos = {(static_cast<float>(i) - 1.0f) * 36.0f, 24},
                .size = {34, 34},
                .shape = IconShape::Star,
                .color = color})
                        .GetNode();
    }
}

void ShowStars(
    const std::array<platform::Ref<platform::Node>, CellItemView::MaxStars>& stars, std::int32_t rare)
{
    for (std::size_t i = 0; i < stars.size(); ++i) {
        if (stars[i]) {
            // A rarity of 2 shows stars 0 and 1 and hides star 2; 0 or less hides the row. The
            // comparison is signed because a negative rarity taken as unsigned would show the
            // whole row.
            stars[i]->SetActive(static_cast<std::int32_t>(i) < rare);
        }
    }
}

} // namespace

CellItemView& CellItemView::Create(platform::Node& parent, const std::string& name, glm::vec2 pos)
{
    platform::Node& node = Theme::Rect(parent, {.name = name, .pos = pos, .size = {140, 190}}).GetNode();
    auto& cell = node.AddComponent<CellItemView>();
    platform::Node& unlocked
        = Theme::Panel(node, {.name = "Unlocked", .size = {140, 190}, .color = kSlotColor, .radius = 18})
              .GetNode();
    cell.stampIcon = &Theme::Image(unlocked, {.name = "Picture", .pos = {0, 22}, .size = {124, 124}});
    Stars(unlocked, cell.unlockStar, Theme::Gold);
    cell.unlockObj = &unlocked;
    platform::Node& locked
        = Theme::Panel(node, {.name = "Locked", .size = {140, 190}, .color = kLockedSlot, .radius = 18})
              .GetNode();
    Theme::Label(locked,
        {.name = "Mark",
            .pos = {0, 22},
            .size = {120, 110},
            .text = "?",
            .fontSize = 80,
            .color = kGreyStar});
    Stars(locked, cell.lockStar, kGreyStar);
    cell.lockObj = &locked;
    return cell;
}

void CellItemView::ShowView(const AlbumItem& item, std::int32_t isUnlock, std::int32_t currentPackage)
{
    currentItem = item;
    const bool collected = isUnlock != 0;
    if (lockObj) {
        lockObj->SetActive(!collected);
    }
    if (unlockObj) {
        unlockObj->SetActive(collected);
    }
    if (collected) {
        ShowStars(unlockStar, item.rare);
        if (stampIcon) {
            // The path depends on the album as well as the item, so the picture is set again
            // whenever a collected slot is shown.
            AlbumPictures::SetPicture(*stampIcon, HomeContent::ItemPicture(currentPackage, item.cellID));
        }
    } else {
        ShowStars(lockStar, item.rare);
    }
}

} // namespace tarvo
