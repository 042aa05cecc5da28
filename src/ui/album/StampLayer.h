#pragma once

// The stamp page of the home slider: the album's stamps as cards, two to a row, in a list that
// scrolls. Initialising the page unlocks the stamps the player's level has reached; a profile
// change only redraws the cards.

#include "ui/views/SliderNode.h"

#include "session/HomeContent.h"

#include <cstdint>
#include <vector>

namespace platform {
class Node;
class UiRect;
class UiScrollView;
} // namespace platform

namespace tarvo {

class AlbumView;
class CellStamp;

// One row of the stamp page; its cards go under stampRoot.
class CellTable final : public platform::Component {
public:
    static CellTable& Create(platform::Node& tableRoot, std::int32_t rowIndex);

    platform::Ref<platform::Node> stampRoot;
};

class StampLayer final : public SliderNode {
public:
    static constexpr float RowHeight = 360.0f;

    static StampLayer& Create(
        platform::Node& parent, const std::vector<StampData>& stamps, const std::vector<AlbumItem>& items);

    std::vector<StampData> stampDataList;
    std::vector<platform::Ref<CellStamp>> stampList;
    std::vector<platform::Ref<CellTable>> rows;
    platform::Ref<platform::UiRect> tableRoot;
    platform::Ref<platform::UiScrollView> scrollView;
    platform::Ref<AlbumView> albumView;
    bool isLoadItems = false;

    void InitView() override;
    void ReloadProjection();
    void UnlockStamp(std::int32_t packageID);
    // The card of a stamp re-reads its progress (an item was collected).
    void MoreUnlock(std::int32_t packageID);

private:
    void LoadStampData();
    void LoadItem();
    void RefreshItems();
};

} // namespace tarvo
