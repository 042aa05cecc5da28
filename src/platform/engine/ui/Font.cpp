/*
 * Wraps one open SDL_ttf font at a fixed pixel size and supplies metrics, kerning and coverage
 * bitmaps for single code points. Lookups first pass through Resolve, which swaps a character the
 * font lacks for the fallback, so advance, kerning and picture all describe the same glyph.
 * Resolve and Advance remember their answers in maps; Kerning and Render ask the library on each
 * call. SDL_ttf must be initialised before a Font is constructed.
 */
#include "platform/engine/ui/Font.h"

#include "platform/Errors.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>

namespace platform {

struct Font::Handle {
    TTF_Font* font = nullptr;
    ~Handle()
    {
        // Null when opening failed: the constructor then throws, and the handle, already built, is
        // still destroyed.
        if (font != nullptr) {
            TTF_CloseFont(font);
        }
    }
};

Font::Font(const std::string& path, FontFace faceValue, int pixelSizeValue)
    : handle(std::make_unique<Handle>())
    , face(faceValue)
    , pixelSize(pixelSizeValue)
{
    // At the default 72 dpi a point is a pixel, so the size asked for is the em height in pixels.
    handle->font = TTF_OpenFont(path.c_str(), pixelSize);
    if (handle->font == nullptr) {
        throw IoError("Cannot open the font \"" + path + "\": " + TTF_GetError());
    }
    ascent = TTF_FontAscent(handle->font);
    descent = TTF_FontDescent(handle->font);
    height = TTF_FontHeight(handle->font);
    lineSkip = TTF_FontLineSkip(handle->font);
    // U+FFFD is the Unicode replacement character; a font without it keeps the fallback it had.
    if (TTF_GlyphIsProvided32(handle->font, 0xFFFD) != 0) {
        fallback = 0xFFFD;
    }
}

// Defined here because the unique pointer needs the complete Handle type to destroy it.
Font::~Font() = default;

char32_t Font::Resolve(char32_t codepoint)
{
    const auto found = resolved.find(codepoint);
    if (found != resolved.end()) {
        return found->second;
    }
    const char32_t result
        = TTF_GlyphIsProvided32(handle->font, static_cast<Uint32>(codepoint)) != 0 ? codepoint : fallback;
    resolved.emplace(codepoint, result);
    return result;
}

int Font::Advance(char32_t codepoint)
{
    const auto found = advances.find(codepoint);
    if (found != advances.end()) {
        return found->second;
    }
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;
    int advance = 0;
    if (TTF_GlyphMetrics32(
            handle->font, static_cast<Uint32>(Resolve(codepoint)), &minX, &maxX, &minY, &maxY, &advance)
        != 0) {
        // A failed lookup counts as zero width, and that answer is cached too.
        advance = 0;
    }
    advances.emplace(codepoint, advance);
    return advance;
}

int Font::Kerning(char32_t left, char32_t right)
{
    return TTF_GetFontKerningSizeGlyphs32(
        handle->font, static_cast<Uint32>(Resolve(left)), static_cast<Uint32>(Resolve(right)));
}

GlyphBitmap Font::Render(char32_t codepoint)
{
    const auto drawn = static_cast<Uint32>(Resolve(codepoint));
    GlyphBitmap bitmap;
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;
    if (TTF_GlyphMetrics32(handle->font, drawn, &minX, &maxX, &minY, &maxY, &bitmap.advance) != 0) {
        return bitmap;
    }
    // Shaded rendering gives an 8-bit surface whose pixel values are the coverage. The surface is
    // a whole line high with the baseline at the ascent, and a glyph that reaches left of its pen
    // position is shifted right by that much; the crop below turns that back into bearings.
    const SDL_Color white{255, 255, 255, 255};
    const SDL_Color black{0, 0, 0, 0};
    SDL_Surface* surface = TTF_RenderGlyph32_Shaded(handle->font, drawn, white, black);
    if (surface == nullptr) {
        return bitmap;
    }
    // For a glyph with minX = -2 the pen sits at column 2, so ink in column 0 gets a bearing of
    // -2.
    const int originX = std::max(0, -minX);
    const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
    const auto at = [&](int x, int y) {
        // Rows are pitch bytes apart, which may be more than the width.
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->pitch)
            + static_cast<std::size_t>(x)];
    };
    // The bounds start inside out, so a glyph with no ink, such as a space, fails the test below
    // and returns with its advance but no pixels.
    int left = surface->w;
    int right = -1;
    int top = surface->h;
    int bottom = -1;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            if (at(x, y) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right >= left) {
        bitmap.width = right - left + 1;
        bitmap.height = bottom - top + 1;
        bitmap.bearingX = left - originX;
        // Distance from the baseline up to the top row of ink: ascent 20 and top 5 give 15.
        bitmap.bearingY = ascent - top;
        bitmap.alpha.reserve(
            static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height));
        // Copies the cropped rows without padding, so a row in alpha is exactly width bytes.
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                bitmap.alpha.push_back(at(x, y));
            }
        }
    }
    SDL_FreeSurface(surface);
    return bitmap;
}

} // namespace platform
