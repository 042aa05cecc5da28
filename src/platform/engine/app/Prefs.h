#pragma once

// The preference store: integers and texts by key, per device (the sound, music and haptics
// switches). Kept as one JSON object in the data directory; every change is written at once
// through the atomic commit, so a crash leaves the old or the new file, never half of one, and
// what a crashed commit left is finished or discarded before the file is read. A file that
// cannot be read as such an object is logged, kept as "<file>.bad", and the store starts empty.

#include "platform/Json.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

class FileSystem;

class Prefs {
public:
    // fs is borrowed for the life of the store.
    Prefs(FileSystem& fs, std::string file);

    [[nodiscard]] bool HasKey(std::string_view key) const;
    // The fallback when the key is missing or holds a text.
    [[nodiscard]] int GetInt(std::string_view key, int fallback = 0) const;
    // The fallback when the key is missing or holds an integer.
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    // The setters write only when the stored value changes.
    void SetInt(std::string_view key, int value);
    // Stores each key that is missing with its value, all in one write (none when none was
    // missing): the defaults a first start stores.
    void SetMissingInts(std::initializer_list<std::pair<std::string_view, int>> defaults);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the file now; raises IoError when it cannot. The setters call it and log a failure
    // instead (the value stays for this run).
    void Save() const;
    [[nodiscard]] const std::string& File() const noexcept { return file; }

private:
    void Load();
    void SetAside() const;
    void SaveOrLog() const;

    FileSystem* fs;
    std::string file;
    Json values = Json::object();
};

} // namespace platform
