#pragma once

// Pieces the home screen's pages share: a page rectangle for the slider, a filled progress bar,
// a little chest picture.

#include <glm/glm.hpp>

#include <string>

#include "platform/engine/render/RenderTypes.h"

namespace platform {
class Node;
class UiImage;
class UiRect;
class UiScrollView;
} // namespace platform

namespace tarvo {

namespace HomeParts {

// A page over the whole slider area (the slider moves it sideways), with its opacity group.
platform::Node& Page(platform::Node& slider, const std::string& name);
// A bar on a dark track, filled from the left; returns the fill.
platform::UiImage& Bar(
    platform::Node& parent, const std::string& name, glm::vec2 pos, glm::vec2 size, platform::Color color);
// A small closed chest drawn from boxes.
void ChestPicture(platform::Node& parent, glm::vec2 pos);
// A list that scrolls vertically over the page, between bottom and top units in from the page's
// lower and upper edges; returns the content rectangle, anchored to the top, that rows go into.
platform::UiRect& ScrollList(
    platform::Node& page, const std::string& name, float bottom, float top, platform::UiScrollView*& scroll);
// A page's heading.
void Heading(platform::Node& page, const std::string& text);

} // namespace HomeParts

} // namespace tarvo
