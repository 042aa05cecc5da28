#pragma once

// The game's font: DejaVu Sans regular and bold, found on the system at run time and opened with
// SDL2_ttf (no display needed). Faces are opened once per pixel size and kept. Everything that
// measures or lays out text, and the front end building its glyph atlas, goes through here, so the
// sizes the UI computes are the sizes that get drawn. Main thread only.

#include "platform/engine/ui/FontTypes.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class Font;

class FontLibrary {
public:
    static constexpr std::string_view regularFileName = "DejaVuSans.ttf";
    static constexpr std::string_view boldFileName = "DejaVuSans-Bold.ttf";
    static constexpr int minPixelSize = 1;
    static constexpr int maxPixelSize = 1024;

    // The process's library over the default search roots, made on first use. Raises IoError,
    // naming the missing file and where it looked, when a face is not installed.
    [[nodiscard]] static FontLibrary& Shared();
    [[nodiscard]] static std::vector<std::filesystem::path> DefaultSearchRoots();
    // The file named `fileName` directly in one of the roots, else anywhere below them.
    [[nodiscard]] static std::filesystem::path FindFontFile(
        std::string_view fileName, const std::vector<std::filesystem::path>& roots);

    explicit FontLibrary(const std::vector<std::filesystem::path>& searchRoots);
    FontLibrary(std::filesystem::path regularPath, std::filesystem::path boldPath);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    [[nodiscard]] const std::filesystem::path& FacePath(FontFace face) const;
    // Sizes outside [minPixelSize, maxPixelSize] are clamped.
    [[nodiscard]] Font& Get(FontFace face, int pixelSize);

    // Size of the text on unbounded lines (line feeds still break).
    [[nodiscard]] TextSize Measure(
        std::string_view text, FontFace face, int pixelSize, float lineSpacing = 1.0f);
    [[nodiscard]] TextSize Measure(std::string_view text, const TextSettings& settings);
    [[nodiscard]] TextLayout Layout(std::string_view text, FontFace face, int pixelSize, float wrapWidth = 0,
        UiTextAlign align = UiTextAlign::Left, float lineSpacing = 1.0f);
    [[nodiscard]] TextLayout Layout(std::string_view text, const TextSettings& settings);
    [[nodiscard]] GlyphBitmap RenderGlyph(FontFace face, int pixelSize, char32_t codepoint);

private:
    explicit FontLibrary(std::pair<std::filesystem::path, std::filesystem::path> paths);
    static std::pair<std::filesystem::path, std::filesystem::path> FindFaces(
        const std::vector<std::filesystem::path>& roots);

    std::filesystem::path regular;
    std::filesystem::path bold;
    std::map<std::pair<int, int>, std::unique_ptr<Font>> fonts;
};

} // namespace platform
