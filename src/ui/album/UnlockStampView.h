#pragma once

// The popup that shows an album item that just dropped during play. It stops the level's clock
// while it is open; closing it resumes play when no other popup is open.

#include "ui/views/BaseView.h"

#include "session/HomeContent.h"

#include <cstdint>
#include <vector>

namespace platform {
class Node;
class UiImage;
class UiLabel;
} // namespace platform

namespace tarvo {

class UnlockStampView final : public BaseView {
public:
    static UnlockStampView& Create(platform::Node& parent, const std::vector<StampData>& stamps);

    platform::Ref<platform::UiImage> icon;
    platform::Ref<platform::UiLabel> stampTxt;
    std::vector<StampData> stamps;
    // The item shown: its stamp and its id.
    std::int32_t shownPackage = -1;
    std::int32_t shownItem = -1;

    void InitView() override { }
    void InitView(std::int32_t packageID, std::int32_t stampID);
    using BaseView::ShowView;
    void ShowView() override;
    void HideView() override;

protected:
    void OnStart() override { }
    void Tick(float /*dt*/) override { }
};

} // namespace tarvo
