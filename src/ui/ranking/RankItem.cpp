/*
 * Builds one ranking row and fills it from a table record. Create leaves the texts empty and
 * stores the board size, which ShowView needs to turn the record's number into the place shown.
 * The medal follows from that place, not from the raw number.
 */
#include "ui/ranking/RankItem.h"

#include "platform/engine/Node.h"
#include "platform/engine/ui/UiLabel.h"
#include "session/IconGraphic.h"
#include "session/RoundedBox.h"
#include "session/Theme.h"

namespace tarvo {

RankItem& RankItem::Create(platform::Node& root, std::size_t index, std::int32_t rankingSize)
{
    // The position is the row's middle: index 2 lies at -96 * 2.5 = -240. The 12 taken off the
    // height separate the rows.
    platform::Node& row = Theme::Panel(root,
        {.name = "Row" + std::to_string(index + 1),
            .anchor = Theme::Top,
            .pos = {0, -RowHeight * (static_cast<float>(index) + 0.5f)},
            .size = {660, RowHeight - 12.0f},
            .color = Theme::Card})
                              .GetNode();
    auto& item = row.AddComponent<RankItem>();
    // With a size of 0, ShownRank returns the table number unchanged.
    item.rankingSize = rankingSize;
    // The order matters, because ShowView indexes these colours with the place less one.
    item.medalSpr = {
        Theme::Gold, platform::Color{0.78f, 0.80f, 0.84f, 1.0f}, platform::Color{0.80f, 0.50f, 0.26f, 1.0f}};
    item.rankMedal = &Theme::Icon(row,
        {.name = "Medal",
            .pos = {-280, 0},
            .size = {64, 64},
            .shape = IconShape::Coin,
            .color = Theme::Gold});
    // The number shares the medal's spot but is its sibling, so it remains when the medal is
    // hidden.
    item.rankTxt = &Theme::Label(row,
        {.name = "Rank",
            .pos = {-280, 0},
            .size = {90, 50},
            .text = "",
            .fontSize = Theme::BodySize,
            .color = Theme::TextDark});
    item.userNameTxt = &Theme::Label(row,
        {.name = "Name",
            .pos = {-40, 0},
            .size = {340, 50},
            .text = "",
            .fontSize = Theme::BodySize,
            .color = Theme::TextDark,
            .align = platform::UiTextAlign::Left});
    item.scoreTxt = &Theme::Label(row,
        {.name = "Score",
            .pos = {240, 0},
            .size = {160, 50},
            .text = "",
            .fontSize = Theme::BodySize,
            .color = Theme::TextDark,
            .align = platform::UiTextAlign::Right});
    return item;
}

std::int32_t RankItem::ShownRank(std::int32_t rankID, std::int32_t boardSize) noexcept
{
    // With a board of 50, number 50 stays 50, while 51 becomes 1 and 100 becomes 50. The size is
    // taken off once at most.
    return rankID > boardSize ? rankID - boardSize : rankID;
}

void RankItem::ShowView(const RankDataModel& rankDataModel)
{
    const std::int32_t rank = ShownRank(rankDataModel.rankID, rankingSize);
    if (rankTxt) {
        rankTxt->SetText(std::to_string(rank));
    }
    if (userNameTxt) {
        userNameTxt->SetText(rankDataModel.userName);
    }
    if (scoreTxt) {
        scoreTxt->SetText(std::to_string(rankDataModel.score));
    }
    if (rankMedal) {
        // This range also keeps the index into the three colours valid; a place of 0 or less gets
        // no medal.
        const bool medal = rank >= 1 && rank <= 3;
        // Set both ways, so a row filled again with a lower place loses its medal.
        rankMedal->GetNode().SetActive(medal);
        if (medal) {
            rankMedal->SetColor(medalSpr[static_cast<std::size_t>(rank - 1)]);
        }
    }
}

} // namespace tarvo
