/*
 * Locates the regular and bold font files, starts SDL2_ttf and hands out faces opened on demand.
 * Construction settles both paths first, checks them, and starts the engine as its last step, so a
 * constructor that throws leaves no engine start to undo. Measuring, layout and glyph rendering
 * all reach a face through Get, whose cache keeps what it opened until the destructor runs.
 */
#include "platform/engine/ui/FontLibrary.h"

#include "platform/Errors.h"
#include "platform/engine/ui/Font.h"
#include "platform/engine/ui/UiTextLayout.h"
#include "platform/engine/ui/UiUtf8.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <system_error>

namespace platform {

namespace {

// What a wrapped block really uses: its widest line, not the wrap width it was given.
float MeasuredWidth(const TextLayout& layout)
{
    float widest = 0;
    // A layout without lines measures 0.
    for (const auto& line : layout.lines) {
        widest = std::max(widest, line.width);
    }
    return widest;
}

} // namespace

FontLibrary& FontLibrary::Shared()
{
    // A failed first attempt (fonts missing) throws out of the initialiser, so a later call tries
    // again instead of keeping a broken library.
    static FontLibrary library(DefaultSearchRoots());
    return library;
}

std::vector<std::filesystem::path> FontLibrary::DefaultSearchRoots()
{
    // The narrowest folder comes first, so a hit there needs no folder walk. It lies inside the
    // second root, whose walk also covers other subfolders.
    return {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts", "/usr/local/share/fonts"};
}

std::filesystem::path FontLibrary::FindFontFile(
    std::string_view fileName, const std::vector<std::filesystem::path>& roots)
{
    std::error_code error;
    // All roots get the cheap direct lookup before any is walked, so a file directly in the last
    // root wins over one nested in the first.
    for (const auto& root : roots) {
        auto candidate = root / fileName;
        if (std::filesystem::is_regular_file(candidate, error)) {
            return candidate;
        }
    }
    for (const auto& root : roots) {
        if (!std::filesystem::is_directory(root, error)) {
            continue;
        }
        auto walker = std::filesystem::recursive_directory_iterator(
            root, std::filesystem::directory_options::skip_permission_denied, error);
        // An error while opening or advancing the walk ends this root only; the search goes on
        // with the next one.
        for (; !error && walker != std::filesystem::recursive_directory_iterator(); walker.increment(error)) {
            if (walker->path().filename() == fileName && walker->is_regular_file(error)) {
                return walker->path();
            }
        }
        error.clear();
    }
    // With no roots this stays empty and the message says "no folder".
    std::string searched;
    for (const auto& root : roots) {
        searched += (searched.empty() ? "" : ", ") + root.string();
    }
    throw IoError("The font file \"" + std::string(fileName) + "\" was not found under "
        + (searched.empty() ? std::string("no folder") : searched)
        + "; the fonts-dejavu-core package installs it.");
}

FontLibrary::FontLibrary(const std::vector<std::filesystem::path>& searchRoots)
    : FontLibrary(FindFaces(searchRoots))
{
}

// Only unpacks the pair, so that one FindFaces call can supply both arguments of the path
// constructor.
FontLibrary::FontLibrary(std::pair<std::filesystem::path, std::filesystem::path> paths)
    : FontLibrary(std::move(paths.first), std::move(paths.second))
{
}

std::pair<std::filesystem::path, std::filesystem::path> FontLibrary::FindFaces(
    const std::vector<std::filesystem::path>& roots)
{
    // Regular first, so the error names the face a bare system lacks first.
    auto regularPath = FindFontFile(regularFileName, roots);
    auto boldPath = FindFontFile(boldFileName, roots);
    return {std::move(regularPath), std::move(boldPath)};
}

FontLibrary::FontLibrary(std::filesystem::path regularPath, std::filesystem::path boldPath)
    : regular(std::move(regularPath))
    , bold(std::move(boldPath))
{
    // This has to come before TTF_Init: a throw from here skips the destructor, so TTF_Quit would
    // not balance the start. It also covers paths passed in directly, which FindFontFile has not
    // checked.
    std::error_code error;
    for (const auto* path : {&regular, &bold}) {
        if (!std::filesystem::is_regular_file(*path, error)) {
            throw IoError("The font file \"" + path->string() + "\" does not exist.");
        }
    }
    // SDL2_ttf counts its users, so the front end or a second library may init it too.
    if (TTF_Init() != 0) {
        throw IoError(std::string("The font engine did not start: ") + TTF_GetError());
    }
}

FontLibrary::~FontLibrary()
{
    // Faces must be closed while SDL2_ttf still runs. Left to member destruction, the map would be
    // emptied only after this body, past TTF_Quit.
    fonts.clear();
    TTF_Quit();
}

const std::filesystem::path& FontLibrary::FacePath(FontFace face) const
{
    // Any value other than Bold gives the regular file.
    return face == FontFace::Bold ? bold : regular;
}

Font& FontLibrary::Get(FontFace face, int pixelSize)
{
    // Clamping comes before the key is built, so sizes 0 and -5 share the entry for 1, and 5000
    // shares the one for 1024.
    const int size = std::clamp(pixelSize, minPixelSize, maxPixelSize);
    const auto key = std::make_pair(static_cast<int>(face), size);
    auto found = fonts.find(key);
    if (found == fonts.end()) {
        // If opening throws, nothing is stored and the next call tries again. The map holds
        // pointers, so references handed out earlier stay valid as it grows.
        found = fonts.emplace(key, std::make_unique<Font>(FacePath(face).string(), face, size)).first;
    }
    return *found->second;
}

TextSize FontLibrary::Measure(std::string_view text, FontFace face, int pixelSize, float lineSpacing)
{
    TextSettings settings;
    settings.face = face;
    settings.pixelSize = pixelSize;
    settings.lineSpacing = lineSpacing;
    return Measure(text, settings);
}

TextSize FontLibrary::Measure(std::string_view text, const TextSettings& settings)
{
    const TextLayout layout = Layout(text, settings);
    // Text whose widest line is 120 measures 120 under a wrap width of 300, where layout.width
    // would report 300.
    return {settings.wrapWidth > 0 ? MeasuredWidth(layout) : layout.width, layout.height};
}

TextLayout FontLibrary::Layout(std::string_view text, FontFace face, int pixelSize, float wrapWidth,
    UiTextAlign align, float lineSpacing)
{
    TextSettings settings;
    settings.face = face;
    settings.pixelSize = pixelSize;
    settings.wrapWidth = wrapWidth;
    settings.align = align;
    settings.lineSpacing = lineSpacing;
    return Layout(text, settings);
}

TextLayout FontLibrary::Layout(std::string_view text, const TextSettings& settings)
{
    return UiTextLayout::Build(Get(settings.face, settings.pixelSize), UiUtf8::Decode(text), settings);
}

GlyphBitmap FontLibrary::RenderGlyph(FontFace face, int pixelSize, char32_t codepoint)
{
    // Uses the same cached face as layout, so the bitmap matches the measured advances.
    return Get(face, pixelSize).Render(codepoint);
}

} // namespace platform
