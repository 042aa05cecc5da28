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
    for (auto& [path, texture] : textures) {
        if (texture != white) {
            glDeleteTextures(1, &texture);
        }
    }
    glDeleteTextures(1, &white);
}

unsigned GlTextureCache::Upload(const RgbaImage& image)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
        image.pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenerateMipmap(GL_TEXTURE_2D);
    return texture;
}

unsigned GlTextureCache::Get(const std::string& path)
{
    if (const auto found = textures.find(path); found != textures.end()) {
        return found->second;
    }
    std::optional<RgbaImage> picture;
    try {
        picture = loader ? loader(path) : std::nullopt;
    } catch (const std::exception& error) {
        Log::Warning("Picture {} could not be loaded: {}", path, error.what());
    }
    const bool usable = picture && picture->width > 0 && picture->height > 0
        && picture->pixels.size()
            == static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height) * 4;
    if (!usable) {
        Log::Warning("Picture {} is missing; drawing its colour only", path);
        textures.emplace(path, white);
        return white;
    }
    const unsigned texture = Upload(*picture);
    textures.emplace(path, texture);
    return texture;
}

} // namespace platform
