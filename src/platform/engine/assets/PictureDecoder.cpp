#include "platform/engine/assets/PictureDecoder.h"

#include "platform/Errors.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

// The engine keeps its own private copy of the decoder (static functions), so the front end can
// build another without the two clashing at link time.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
// No picture of the game is larger; a damaged header cannot ask for more.
#define STBI_MAX_DIMENSIONS 8192
#include <stb/stb_image.h>

namespace platform {

namespace {

// The chunks of a PNG file, checked before the decoder sees them: 4 bytes of length, 4 of type,
// the data, 4 of checksum.
// - A chunk that claims more bytes than the file has left is refused here: the decoder would
//   first make room for all it claims (up to gigabytes for a few damaged bytes).
// - The decoder copies each image data chunk into a buffer that it makes only for a chunk with
//   bytes: a first data chunk that is empty is copied from a null pointer (zero bytes, but
//   undefined behaviour all the same). Empty data chunks hold nothing, so they are left out.
// Anything else goes through as it is, for the decoder to judge.
std::string CheckedChunks(const std::string& bytes, std::string_view label)
{
    constexpr std::string_view signature = "\x89PNG\r\n\x1a\n";
    if (!std::string_view(bytes).starts_with(signature)) {
        return bytes;
    }
    const auto word = [&bytes](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            value = (value << 8U) | static_cast<unsigned char>(bytes[at + i]);
        }
        return value;
    };
    std::string kept(bytes, 0, signature.size());
    std::size_t at = signature.size();
    while (at + 8 <= bytes.size()) {
        const std::size_t left = bytes.size() - at;
        if (word(at) > left - 8 || (word(at) > 0 && 12 + std::size_t{word(at)} > left)) {
            // A chunk's type is four letters; anything else is damage, kept out of the message.
            const std::string type = bytes.substr(at + 4, 4);
            const bool named = std::all_of(type.begin(), type.end(),
                [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
            throw FormatError(std::string(label) + ": the picture is cut short ("
                + (named ? "its " + type : "a") + " chunk runs past the end of the file).");
        }
        const std::size_t chunk = std::min<std::size_t>(12 + word(at), left);
        if (!(word(at) == 0 && bytes.compare(at + 4, 4, "IDAT") == 0)) {
            kept.append(bytes, at, chunk);
        }
        at += chunk;
    }
    kept.append(bytes, at, std::string::npos);
    return kept;
}

} // namespace

Picture DecodePicture(const std::string& file, std::string_view label)
{
    if (file.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw FormatError(std::string(label) + ": the picture is too large.");
    }
    const std::string bytes = CheckedChunks(file, label);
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
