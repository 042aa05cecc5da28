/*
 * Turns pictures into GL textures on first request and hands out the same texture afterwards. Get
 * and GetSurface both go through Load, each with its own map, because one path needs a different
 * pixel format and wrap mode for each use. The white texture is made first, since Load stores it
 * for every picture it cannot use.
 */
#include "platform/desktop/GlTextureCache.h"

#include "platform/Log.h"
#include "platform/desktop/GlHeaders.h"

#include <exception>
#include <utility>

namespace platform {

GlTextureCache::GlTextureCache(PictureLoader pictureLoader)
    : loader(std::move(pictureLoader))
{
    white = Upload(RgbaImage{1, 1, {255, 255, 255, 255}});
}

GlTextureCache::~GlTextureCache()
{
    for (auto* cache : {&textures, &surfaces}) {
        for (auto& [path, texture] : *cache) {
            // Missing pictures share the white texture, which is deleted once, after the loop.
            if (texture != white) {
                glDeleteTextures(1, &texture);
            }
        }
    }
    glDeleteTextures(1, &white);
}

// Leaves the new texture bound on the active unit; the caller owns it.
unsigned GlTextureCache::Upload(const RgbaImage& image, bool surface)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, surface ? GL_SRGB8_ALPHA8 : GL_RGBA8, image.width, image.height, 0,
        GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps linear filtering from mixing in the opposite edge of a picture.
    const GLint wrap = surface ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // The minifying filter reads mipmaps, so without them the texture would be incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    return texture;
}

unsigned GlTextureCache::Get(const std::string& path)
{
    return Load(path, false);
}

unsigned GlTextureCache::GetSurface(const std::string& path)
{
    return Load(path, true);
}

unsigned GlTextureCache::Load(const std::string& path, bool surface)
{
    auto& cache = surface ? surfaces : textures;
    if (const auto found = cache.find(path); found != cache.end()) {
        return found->second;
    }
    std::optional<RgbaImage> picture;
    try {
        picture = loader ? loader(path) : std::nullopt;
    } catch (const std::exception& error) {
        // The picture stays empty after an exception and takes the missing path below.
        Log::Warning("Picture {} could not be loaded: {}", path, error.what());
    }
    // GL reads width x height x 4 bytes whatever the vector holds, so a 64 x 32 picture must have
    // exactly 8192.
    const bool usable = picture && picture->width > 0 && picture->height > 0
        && picture->pixels.size()
            == static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height) * 4;
    if (!usable) {
        Log::Warning("Picture {} is missing; drawing its colour only", path);
        cache.emplace(path, white);
        return white;
    }
    const unsigned texture = Upload(*picture, surface);
    cache.emplace(path, texture);
    return texture;
}

} // namespace platform
