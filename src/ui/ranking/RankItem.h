#pragma once

// One row of a ranking board: the place, a medal for the first three, the player's name and
// score. Both boards count from 1: a monthly row's place is its table number less the board size.

#include "level/RankData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/render/RenderTypes.h"

#include <array>
#include <cstdint>
#include <string>

namespace platform {
class Node;
class UiLabel;
} // namespace platform

namespace tarvo {

class IconGraphic;

class RankItem final : public platform::Component {
public:
    static constexpr float RowHeight = 96.0f;

    // A row under root, the index-th from the top; rankingSize numbers the monthly board.
    static RankItem& Create(platform::Node& root, std::size_t index, std::int32_t rankingSize);

    // The place shown for a table row: rankID, less rankingSize past the first board.
    [[nodiscard]] static std::int32_t ShownRank(std::int32_t rankID, std::int32_t rankingSize) noexcept;

    platform::Ref<platform::UiLabel> rankTxt;
    platform::Ref<IconGraphic> rankMedal;
    platform::Ref<platform::UiLabel> userNameTxt;
    platform::Ref<platform::UiLabel> scoreTxt;
    // The first, second and third place's medal.
    std::array<platform::Color, 3> medalSpr{};
    std::int32_t rankingSize = 0;

    void ShowView(const RankDataModel& rankDataModel);
};

} // namespace tarvo
