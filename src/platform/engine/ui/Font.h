#pragma once

// One face of the game's font opened at one pixel size. The font library owns these and hands
// out references; advances are cached because layout asks for the same few dozen letters over
// and over.

#include "platform/engine/ui/FontTypes.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace platform {

class Font {
public:
    // Opens the file; raises IoError when the file cannot be read as a font.
    Font(const std::string& path, FontFace face, int pixelSize);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    [[nodiscard]] FontFace Face() const noexcept { return face; }
    [[nodiscard]] int PixelSize() const noexcept { return pixelSize; }
    [[nodiscard]] int Ascent() const noexcept { return ascent; }
    [[nodiscard]] int Descent() const noexcept { return descent; } // negative: below the baseline
    [[nodiscard]] int Height() const noexcept { return height; }
    [[nodiscard]] int LineSkip() const noexcept { return lineSkip; }

    // The code point drawn for `codepoint`: itself when the face has it, else U+FFFD (or "?").
    [[nodiscard]] char32_t Resolve(char32_t codepoint);
    [[nodiscard]] int Advance(char32_t codepoint);
    [[nodiscard]] int Kerning(char32_t left, char32_t right);
    [[nodiscard]] GlyphBitmap Render(char32_t codepoint);

private:
    struct Handle;
    std::unique_ptr<Handle> handle;
    FontFace face;
    int pixelSize;
    int ascent = 0;
    int descent = 0;
    int height = 0;
    int lineSkip = 0;
    char32_t fallback = U'?';
    std::unordered_map<char32_t, int> advances;
    std::unordered_map<char32_t, char32_t> resolved;
};

} // namespace platform
