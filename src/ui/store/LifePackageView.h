#pragma once

// A lives package card of the store page: a picture, the minutes of lives and the price. It only
// shows the package; its buy button opens the store panel. A package without a picture or a
// value is not drawn, with a warning naming it.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "ui/store/StorePackages.h"

#include <glm/vec2.hpp>

#include <optional>
#include <string>
#include <vector>

namespace platform {
class Node;
class UiImage;
class UiLabel;
} // namespace platform

namespace tarvo {

class LifePackageView final : public platform::Component {
public:
    platform::Ref<platform::UiLabel> valueTxt;
    platform::Ref<platform::UiLabel> priceTxt;
    platform::Ref<platform::UiImage> packageIcon;
    // Card pictures by packID.
    std::vector<std::string> packageSprList;
    std::optional<LifePackageItem> currentItem;

    static LifePackageView& Create(
        platform::Node& parent, const std::string& name, glm::vec2 pos, glm::vec2 size);

    // Draws the package ("30" shows as "30 m"); false (with a warning, nothing drawn) when it has
    // no picture or no value.
    bool ShowView(const LifePackageItem& item);
    // The buy button: opens the store panel.
    void Purchase();
};

} // namespace tarvo
