#pragma once

// One shelf of the scene: a three-column shelf with several rows, or a single-push shelf of one
// column four places deep. It keeps its rows front first, lays out their place markers under its
// container and re-places rows when they close up.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "board/BoardTypes.h"
#include "board/ShelfSlot.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace tarvo {

class ShelfContainer;
struct GamePlaySetting;

class ShelfController final : public platform::Component {
public:
    ShelfType type = ShelfType::TRIPLE;
    std::int32_t colSize = 0;
    std::int32_t deptSize = 0;
    platform::Ref<ShelfContainer> container;
    // Rows, front first.
    std::vector<ShelfSlot> shelfSlotList;
    // Local positions (within container) of the front row's markers when the shelf was laid out.
    glm::vec3 waresRoot0{0.0f};
    glm::vec3 waresRoot1{0.0f};
    glm::vec3 waresRoot2{0.0f};

    static constexpr std::int32_t kSinglePushRows = 4;

    // Finds the container and lays out new rows of empty places: shelfDeepMax rows of
    // colSizeMax markers named "ware <row>_<column>" on a three-column shelf, four markers named
    // "ware <row>" on a single-push shelf. Raises FormatError when the shelf's first child has
    // no ShelfContainer.
    void GenerateWarePoint(const GamePlaySetting& setting, std::int32_t shelfDeepMax);

    // Drops every row whose three places are empty, then re-places the others; a shelf left
    // without rows gets one empty front row.
    void CleanEmptyRow();
    // Puts every row's markers and wares at the spot of its index, with new row numbers.
    void RePosition();
    // Appends one empty row at the front position ("ware0 _<column>" markers).
    void GenEmptyFirstRow();

    // The local position of place (row, column) on a three-column shelf.
    [[nodiscard]] static glm::vec3 PlacePosition(
        const GamePlaySetting& setting, std::int32_t row, std::int32_t column);

private:
    platform::Node& FindContainer();
    platform::Node& NewMarker(platform::Node& parent, std::string name, glm::vec3 localPosition);
};

} // namespace tarvo
