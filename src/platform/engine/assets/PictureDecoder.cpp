#include "platform/engine/assets/PictureDecoder.h"

#include "platform/Errors.h"

#include <limits>

// The engine keeps its own private copy of the decoder (static functions), so the front end can
// build another without the two clashing at link time.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace platform {

Picture DecodePicture(const std::string& bytes, std::string_view label)
{
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw FormatError(std::string(label) + ": the picture is too large.");
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
        static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        throw FormatError(
            std::string(label) + ": the picture could not be decoded (" + stbi_failure_reason() + ").");
    }
    Picture picture;
    picture.width = width;
    picture.height = height;
    const auto size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u;
    picture.rgba.assign(pixels, pixels + size);
    stbi_image_free(pixels);
    return picture;
}

} // namespace platform
