#include "platform/desktop/PngWriter.h"

#include "platform/Errors.h"
#include "platform/desktop/RgbaImage.h"

// The one translation unit that carries the PNG encoder's implementation.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb/stb_image_write.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace platform {

void PngWriter::Write(const std::filesystem::path& file, const RgbaImage& image)
{
    const auto expected = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != expected) {
        throw IoError("No picture to write to " + file.string());
    }
    if (stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4) == 0) {
        throw IoError("Could not write the picture " + file.string());
    }
}

} // namespace platform
