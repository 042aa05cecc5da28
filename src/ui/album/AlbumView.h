#pragma once

// A stamp's album: its eight slots, collected or not, and the completed marker once the stamp is
// finished. Items are collected here (UnlockItem) when they drop during play.

#include "ui/views/BaseView.h"

#include "session/HomeContent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class Node;
class UiLabel;
} // namespace platform

namespace tarvo {

class CellItemView;
class StampLayer;

class AlbumView final : public BaseView {
public:
    static AlbumView& Create(platform::Node& parent, const std::vector<AlbumItem>& items);

    std::vector<AlbumItem> itemList;
    std::vector<platform::Ref<CellItemView>> itemViewList;
    std::int32_t currentPackage = 0;
    std::string packageName;
    platform::Ref<platform::UiLabel> bookNameTxt;
    platform::Ref<platform::Node> completeObj;
    platform::Ref<StampLayer> stampLayer;

    void InitView() override { }
    void InitView(std::int32_t packageID, const std::string& name);
    using BaseView::ShowView;
    void ShowView() override;
    void Refresh();
    // True when this call stored the item.
    bool UnlockItem(std::int32_t packageIndex, std::int32_t itemIndex);

protected:
    void OnStart() override { }
    void Tick(float /*dt*/) override { }
};

} // namespace tarvo
