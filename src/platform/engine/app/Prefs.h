#pragma once

// The preference store: integers and texts by key, per device (the sound, music and haptics
// switches). Kept in one JSON object in the data directory; every change is written at once
// through an atomic replace, so a crash leaves the old or the new file, never half of one. A
// file that cannot be read as such an object is logged and the store starts empty.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

class Prefs {
public:
    explicit Prefs(std::filesystem::path file);

    [[nodiscard]] bool HasKey(std::string_view key) const;
    // The fallback when the key is missing or holds a text.
    [[nodiscard]] int GetInt(std::string_view key, int fallback = 0) const;
    // The fallback when the key is missing or holds an integer.
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the file now; raises IoError when it cannot. The setters call it and log a failure
    // instead (the value stays for this run).
    void Save() const;
    [[nodiscard]] const std::filesystem::path& File() const noexcept { return file; }

private:
    void Load();
    void SaveOrLog() const;

    std::filesystem::path file;
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
};

} // namespace platform
