#pragma once

// Album pictures by path. A picture that is not in the assets is logged with its path and left
// out (the slot keeps its plain look) instead of drawing an empty sprite.

#include <string>

namespace platform {
class UiImage;
} // namespace platform

namespace tarvo {

namespace AlbumPictures {

// Puts the picture on the image; false (logged) when it is missing.
bool SetPicture(platform::UiImage& image, const std::string& path);

} // namespace AlbumPictures

} // namespace tarvo
