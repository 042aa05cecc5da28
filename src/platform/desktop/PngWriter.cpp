/*
 * Checks that a picture's size and pixel buffer agree, then has stb_image_write encode it as a
 * four-channel PNG; either failure raises IoError.
 */
#include "platform/desktop/PngWriter.h"

#include "platform/Errors.h"
#include "platform/desktop/RgbaImage.h"

// The one translation unit that carries the PNG encoder's implementation.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace platform {

void PngWriter::Write(const std::filesystem::path& file, const RgbaImage& image)
{
    // Widening before multiplying avoids int overflow; a 2x3 picture must hold exactly 24 bytes,
    // or the encoder could read past the buffer.
    const auto expected = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != expected) {
        throw IoError("No picture to write to " + file.string());
    }
    if (stbi_write_png(
            file.string().c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)
        == 0) {
        throw IoError("Could not write the picture " + file.string());
    }
}

} // namespace platform
