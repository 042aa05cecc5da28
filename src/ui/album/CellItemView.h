#pragma once

// One slot of a stamp's album: the item's picture and rarity stars once it is collected, a locked
// look with grey stars until then.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "session/HomeContent.h"

#include <array>
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

namespace platform {
class Node;
class UiImage;
} // namespace platform

namespace tarvo {

class CellItemView final : public platform::Component {
public:
    static constexpr std::size_t MaxStars = 3;

    static CellItemView& Create(platform::Node& parent, const std::string& name, glm::vec2 pos);

    platform::Ref<platform::Node> lockObj;
    platform::Ref<platform::Node> unlockObj;
    platform::Ref<platform::UiImage> stampIcon;
    std::array<platform::Ref<platform::Node>, MaxStars> unlockStar;
    std::array<platform::Ref<platform::Node>, MaxStars> lockStar;
    AlbumItem currentItem;

    void ShowView(const AlbumItem& item, std::int32_t isUnlock, std::int32_t currentPackage);
};

} // namespace tarvo
