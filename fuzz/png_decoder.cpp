// Feeds arbitrary bytes to the picture decoder. A picture either decodes into exactly width x
// height RGBA pixels or is refused with a format error naming it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Errors.h"
#include "platform/engine/assets/PictureDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        const platform::Picture picture = platform::DecodePicture(bytes, "albums/1/1.png");
        if (picture.width <= 0 || picture.height <= 0
            || picture.rgba.size()
                != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4) {
            std::fprintf(stderr, "a decoded picture does not hold its pixels\n");
            std::abort();
        }
    } catch (const platform::FormatError& error) {
        if (std::string(error.what()).find("albums/1/1.png") == std::string::npos) {
            std::fprintf(stderr, "a refusal does not name the picture\n");
            std::abort();
        }
    }
    return 0;
}
