#pragma once

// One stamp's card on the stamp page: its picture, name and either the level that unlocks it,
// its progress out of 8, or the finished marker. A tap claims a full stamp and opens its album.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/render/RenderTypes.h"
#include "session/HomeContent.h"

#include <string>
#include <vector>

namespace platform {
class Node;
class UiImage;
class UiLabel;
} // namespace platform

namespace tarvo {

class AlbumView;
class RoundedBox;

class CellStamp final : public platform::Component {
public:
    static constexpr platform::Color LockColor{0.55f, 0.55f, 0.58f, 1.0f};
    static constexpr platform::Color UnlockColor{1.0f, 0.97f, 0.90f, 1.0f};

    static CellStamp& Create(platform::Node& row, const std::string& name, float x);

    platform::Ref<platform::UiLabel> stampNameTxt;
    platform::Ref<platform::UiLabel> unlockTxt;
    platform::Ref<platform::UiImage> stampIcon;
    platform::Ref<RoundedBox> bgImage;
    std::vector<std::string> stampSprList;
    platform::Color lockColor = LockColor;
    platform::Color unlockColor = UnlockColor;
    platform::Ref<platform::Node> progressRoot;
    platform::Ref<platform::UiImage> progressBar;
    platform::Ref<platform::UiLabel> progressValueTxt;
    platform::Ref<platform::Node> finishObj;
    StampData currentStamp;
    platform::Ref<AlbumView> albumView;

    void ShowView(const StampData& stampData);
    void Unlock();
    void MoreUnlock();
    void ShowDetail();

private:
    void Tint(platform::Color color);
};

} // namespace tarvo
