#pragma once

// Loads the game's assets by path from the assets root: records and templates (JSON), pictures
// (PNG, decoded to RGBA8) and plain text. Paths are relative, with '/' between folders and
// without the extension where the kind implies one ("GameLevels/Level1", "Wares/3/3"); a path
// may not leave the root. Parsed records, templates and pictures are cached by path. A missing
// file raises an IoError and a malformed one a JsonSyntaxError or FormatError, each naming the
// file and the fault.

#include "platform/engine/assets/AssetTypes.h"
#include "platform/engine/assets/DataRequest.h"

#include "platform/Json.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Assets {
public:
    explicit Assets(std::filesystem::path assetsRoot = "assets");

    [[nodiscard]] const std::filesystem::path& Root() const noexcept { return root; }
    // Also forgets everything cached.
    void SetRoot(std::filesystem::path assetsRoot);

    // A file at the path as given, or with one of the extensions assets use.
    [[nodiscard]] bool Exists(std::string_view path) const;
    // The asset names in a folder: file names without their extension, sorted as text, each
    // once. A missing folder has none.
    [[nodiscard]] std::vector<std::string> ListFolder(std::string_view folder) const;

    [[nodiscard]] std::string ReadText(std::string_view path) const;
    [[nodiscard]] std::shared_ptr<const Json> LoadRecord(std::string_view path);
    // A template: a JSON object describing a node tree (see TemplateBuilder).
    [[nodiscard]] std::shared_ptr<const Json> LoadTemplate(std::string_view path);
    [[nodiscard]] std::shared_ptr<const Picture> LoadPicture(std::string_view path);

    // Reads a data file on a worker thread; the request times out after timeoutSeconds.
    [[nodiscard]] DataRequest ReadDataAsync(std::string_view path, double timeoutSeconds) const;

    void ClearCache();

    // root/path (with extension appended when path lacks it); ArgumentError for a path that is
    // absolute or climbs out of the root.
    [[nodiscard]] std::filesystem::path Resolve(std::string_view path, std::string_view extension = {}) const;
    // How errors name a file: the path relative to the root.
    [[nodiscard]] static std::string Label(std::string_view path, std::string_view extension);

    // Parses JSON text; a syntax error names file.
    [[nodiscard]] static Json ParseJson(const std::string& text, std::string_view file);

private:
    std::filesystem::path root;
    std::map<std::string, std::shared_ptr<const Json>, std::less<>> jsonCache;
    std::map<std::string, std::shared_ptr<const Picture>, std::less<>> pictureCache;
};

} // namespace platform
