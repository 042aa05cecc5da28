/*
 * Maps a relative path, plus the extension its kind implies, to a file under the root, then reads
 * it and parses or decodes it. Label gives both the cache key and the name used in errors, while
 * Resolve refuses paths that are not plain relative ones. A result is cached only after it loaded
 * without an error, so a failed load is tried again on the next call. Callers share ownership of
 * the cached objects, so clearing the caches does not invalidate what they already hold.
 */
#include "platform/engine/assets/Assets.h"

#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/engine/assets/PictureDecoder.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <system_error>
#include <utility>

namespace platform {

namespace {

constexpr std::array<std::string_view, 6> KnownExtensions = {".json", ".png", ".csv", ".txt", ".wav", ".ogg"};

bool EndsWith(std::string_view text, std::string_view suffix) noexcept
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string ReadFile(const std::filesystem::path& file, const std::string& label)
{
    std::error_code error;
    // The error code overload does not throw: a path whose status cannot be read gives false and
    // is reported as not found.
    if (!std::filesystem::exists(file, error)) {
        throw IoError(label + ": the asset was not found.");
    }
    // Regular files only, up to the asset limit: the reader names the file and why it refused.
    std::optional<std::string> bytes = DefaultFileSystem().ReadFile(file.string(), kAssetReadLimit);
    // The file can disappear between the check above and the read, so a missing result gets the
    // same error.
    if (!bytes) {
        throw IoError(label + ": the asset was not found.");
    }
    return std::move(*bytes);
}

} // namespace

Assets::Assets(std::filesystem::path assetsRoot)
    : root(std::move(assetsRoot))
{
}

void Assets::SetRoot(std::filesystem::path assetsRoot)
{
    root = std::move(assetsRoot);
    // The cache keys do not contain the root, so old entries would otherwise answer for files
    // under the new one.
    ClearCache();
}

void Assets::ClearCache()
{
    jsonCache.clear();
    pictureCache.clear();
}

std::string Assets::Label(std::string_view path, std::string_view extension)
{
    std::string label(path);
    // With ".json", both "Level1" and "Level1.json" become "Level1.json" and share one cache
    // entry.
    if (!extension.empty() && !EndsWith(label, extension)) {
        label += extension;
    }
    return label;
}

std::filesystem::path Assets::Resolve(std::string_view path, std::string_view extension) const
{
    const std::filesystem::path relative(Label(path, extension));
    // Joining root with an absolute path would drop root altogether, so such a path is refused
    // before the join. Emptiness is tested on path itself, because an empty path with ".png" has
    // already become ".png" in relative.
    if (path.empty() || relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) {
        throw ArgumentError(
            "An asset path must be relative to the assets folder: \"" + std::string(path) + "\".");
    }
    for (const auto& part : relative) {
        // Whole parts are compared: "a..b" passes, while "a/../b" is refused even though it would
        // end up inside the root.
        if (part == "..") {
            throw ArgumentError(
                "An asset path may not leave the assets folder: \"" + std::string(path) + "\".");
        }
    }
    return root / relative;
}

bool Assets::Exists(std::string_view path) const
{
    std::error_code error;
    try {
        if (std::filesystem::is_regular_file(Resolve(path), error)) {
            return true;
        }
        // A path that already ends in the extension is simply tested again, since Label then adds
        // nothing.
        for (const std::string_view extension : KnownExtensions) {
            if (std::filesystem::is_regular_file(Resolve(path, extension), error)) {
                return true;
            }
        }
    } catch (const ArgumentError&) {
        return false;
    }
    return false;
}

std::vector<std::string> Assets::ListFolder(std::string_view folder) const
{
    std::vector<std::string> names;
    // Resolve refuses an empty path, so the root itself is chosen here. An absolute or climbing
    // folder still raises ArgumentError, unlike a missing one, which gives an empty list.
    const std::filesystem::path directory = folder.empty() ? root : Resolve(folder);
    std::error_code error;
    std::filesystem::directory_iterator entries(directory, error);
    if (error) {
        return names;
    }
    for (const auto& entry : entries) {
        std::error_code typeError;
        if (entry.is_regular_file(typeError)) {
            names.push_back(entry.path().stem().string());
        }
    }
    // Directory order is unspecified, and unique drops only neighbours, so the sort must come
    // first. "a.json" and "a.png" then leave one "a". As text, "Level10" sorts before "Level2".
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::string Assets::ReadText(std::string_view path) const
{
    // No extension is implied, so the path must carry its own. The text is read afresh on each
    // call.
    return ReadFile(Resolve(path), std::string(path));
}

Json Assets::ParseJson(const std::string& text, std::string_view file)
{
    JsonReadResult read;
    try {
        read = ReadJson(text);
    } catch (const Error& error) {
        throw JsonSyntaxError(std::string(file) + ": " + error.what());
    }
    if (read.trailing) {
        throw JsonSyntaxError(std::string(file) + ": unexpected text after the JSON value.");
    }
    return std::move(read.value);
}

std::shared_ptr<const Json> Assets::LoadRecord(std::string_view path)
{
    const std::string label = Label(path, ".json");
    if (const auto cached = jsonCache.find(label); cached != jsonCache.end()) {
        return cached->second;
    }
    auto parsed = std::make_shared<const Json>(ParseJson(ReadFile(Resolve(path, ".json"), label), label));
    jsonCache.emplace(label, parsed);
    return parsed;
}

std::shared_ptr<const Json> Assets::LoadTemplate(std::string_view path)
{
    // The record is cached before its kind is checked, so a file holding an array stays available
    // to LoadRecord and fails here each time.
    auto parsed = LoadRecord(path);
    if (!parsed->is_object()) {
        throw FormatError(Label(path, ".json") + ": a template must be a JSON object.");
    }
    return parsed;
}

std::shared_ptr<const Picture> Assets::LoadPicture(std::string_view path)
{
    const std::string label = Label(path, ".png");
    if (const auto cached = pictureCache.find(label); cached != pictureCache.end()) {
        return cached->second;
    }
    const std::string bytes = ReadFile(Resolve(path, ".png"), label);
    auto picture = std::make_shared<const Picture>(DecodePicture(bytes, label));
    pictureCache.emplace(label, picture);
    return picture;
}

DataRequest Assets::ReadDataAsync(std::string_view path, double timeoutSeconds) const
{
    // Zero, negative and NaN timeouts all become zero, because none of them compares greater than
    // 0.
    const auto timeout = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(timeoutSeconds > 0.0 ? timeoutSeconds : 0.0));
    // The path is resolved on the calling thread, so a bad one raises ArgumentError here and not
    // through the request.
    return DataRequest::Start(Resolve(path).string(), timeout);
}

} // namespace platform
