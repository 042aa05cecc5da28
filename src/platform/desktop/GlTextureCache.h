#pragma once

// GL textures for the pictures the draw list names, made on first use and kept by path. A path
// that cannot be loaded is remembered as missing (logged once) and drawn as plain colour, so a
// typo in one sprite does not reload the file every frame.

#include "platform/desktop/RgbaImage.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

namespace platform {

class GlTextureCache {
public:
    using PictureLoader = std::function<std::optional<RgbaImage>(const std::string& path)>;

    explicit GlTextureCache(PictureLoader loader);
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    // The texture for `path`, or the 1 x 1 white texture when the picture is missing.
    [[nodiscard]] unsigned Get(const std::string& path);
    // The same picture as a surface texture of the 3D scene: its colours decoded from sRGB when
    // sampled, repeating, mipmapped. White when missing.
    [[nodiscard]] unsigned GetSurface(const std::string& path);
    [[nodiscard]] unsigned White() const noexcept { return white; }
    [[nodiscard]] std::size_t Size() const noexcept { return textures.size(); }

    // Makes a texture from pixels (also used for pictures made in code).
    [[nodiscard]] static unsigned Upload(const RgbaImage& image, bool surface = false);

private:
    [[nodiscard]] unsigned Load(const std::string& path, bool surface);

    PictureLoader loader;
    std::unordered_map<std::string, unsigned> textures;
    std::unordered_map<std::string, unsigned> surfaces;
    unsigned white = 0;
};

} // namespace platform
