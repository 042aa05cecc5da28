#pragma once

// Writes a frame as a PNG file (screenshots). Raises IoError naming the file when it cannot.

#include <filesystem>

namespace platform {

struct RgbaImage;

class PngWriter {
public:
    static void Write(const std::filesystem::path& file, const RgbaImage& image);
};

} // namespace platform
