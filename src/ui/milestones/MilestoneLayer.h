#pragma once

// The milestone page of the home slider: one row per milestone in a list that scrolls. Rows are
// built once; later initialisations and profile changes only redraw them.

#include "ui/views/SliderNode.h"

#include "session/HomeContent.h"

#include <vector>

namespace platform {
class Node;
class UiRect;
class UiScrollView;
} // namespace platform

namespace tarvo {

class MileStoneView;

class MilestoneLayer final : public SliderNode {
public:
    static constexpr float RowHeight = 128.0f;

    static MilestoneLayer& Create(platform::Node& parent, const std::vector<MileStoneItem>& items);

    std::vector<platform::Ref<MileStoneView>> mileStoneList;
    std::vector<MileStoneItem> itemList;
    bool isLoadItems = false;
    platform::Ref<platform::UiRect> root;
    platform::Ref<platform::UiScrollView> scrollView;

    void InitView() override;
    void ReloadProjection();
    // Scrolls the list so that row index is in view.
    void ScrollTo(std::size_t index);

private:
    void LoadData();
    void Redraw();
};

} // namespace tarvo
