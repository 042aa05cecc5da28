/*
 * Holds all preferences in memory as one JSON object and writes that whole object out after a
 * change. The constructor loads the file once; from then on the getters and setters work on the
 * object alone. A setter compares first, then changes the object, then saves, so after a failed
 * save the memory is ahead of the file until a later save succeeds.
 */
#include "platform/engine/app/Prefs.h"

#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/engine/Guarded.h"

#include <utility>

namespace platform {

namespace {

// Load, GetInt and SetInt share this test, so they agree on what counts as an integer preference.
// The narrowing cast in GetInt depends on it.
bool IsStoredInt(const Json& value)
{
    return IsIntegerToken(value) && Int32Value(value).has_value();
}

// Passed to RecoverAtomic as its test of a file's text. It asks for the same things as Load does:
// the text parses, nothing follows the value, and the value is an object.
bool IsPrefsObject(std::string_view text)
{
    try {
        const JsonReadResult read = ReadJson(text);
        return !read.trailing && read.value.is_object();
    } catch (const Error&) {
        return false;
    }
}

} // namespace

Prefs::Prefs(FileSystem& fileSystem, std::string prefsFile)
    : fs(&fileSystem)
    , file(std::move(prefsFile))
{
    Load();
}

void Prefs::Load()
{
    std::optional<std::string> text;
    // Recovery comes before the read, so that the read sees the outcome of an interrupted commit.
    // If either step raises, the file stays where it is; only content that was read and rejected
    // is set aside.
    try {
        (void)RecoverAtomic(*fs, file, IsPrefsObject);
        text = fs->ReadFile(file);
    } catch (const Error& error) {
        Log::Warning("The preferences could not be read and start empty: {}: {}", error.TypeName(), file);
        return;
    }
    if (!text.has_value()) {
        return;
    }
    JsonReadResult read;
    bool readable = true;
    try {
        read = ReadJson(*text);
    } catch (const Error&) {
        readable = false;
    }
    if (!readable || read.trailing || !read.value.is_object()) {
        SetAside();
        return;
    }
    // Entries are copied one at a time, so one odd entry does not cost the others. What is skipped
    // here, such as a nested object, is also gone from the file after the next save, because Save
    // writes only this object.
    for (auto& [key, value] : read.value.items()) {
        if (IsStoredInt(value) || value.is_string()) {
            values[key] = value;
        } else {
            Log::Warning("A preference of an unknown kind was ignored: {}", key);
        }
    }
}

// The defaults are stored again at once by the first start-up step, so the unreadable file is
// moved out of the way first: it is kept, next to the new one, for whoever wants to look at it.
void Prefs::SetAside() const
{
    const std::string kept = file + ".bad";
    try {
        fs->Rename(file, kept);
        Log::Warning(
            "The preferences file is corrupt; the defaults are used and it was kept as {}", kept);
    } catch (const Error& error) {
        Log::Warning("The preferences file is corrupt and the defaults are used; it could not be kept aside: "
                     "{}: {}",
            error.TypeName(), file);
    }
}

bool Prefs::HasKey(std::string_view key) const
{
    return values.contains(key);
}

int Prefs::GetInt(std::string_view key, int fallback) const
{
    const auto found = values.find(key);
    if (found == values.end() || !IsStoredInt(*found)) {
        return fallback;
    }
    return static_cast<int>(found->get<std::int64_t>());
}

std::string Prefs::GetString(std::string_view key, std::string_view fallback) const
{
    const auto found = values.find(key);
    if (found == values.end() || !found->is_string()) {
        return std::string(fallback);
    }
    return found->get<std::string>();
}

// Each write is a durable commit with device flushes; a value set to what it already holds
// (every start sets the switches it just read) changes nothing and writes nothing.
void Prefs::SetInt(std::string_view key, int value)
{
    const auto found = values.find(key);
    // The kind is tested before the value: a key holding the text "5" is not equal to the integer
    // 5, so it is replaced and saved.
    if (found != values.end() && IsStoredInt(*found) && found->get<std::int64_t>() == value) {
        return;
    }
    values[std::string(key)] = static_cast<std::int64_t>(value);
    SaveOrLog();
}

void Prefs::SetMissingInts(std::initializer_list<std::pair<std::string_view, int>> defaults)
{
    bool added = false;
    for (const auto& [key, value] : defaults) {
        // Presence alone counts. A key that holds a text is left as it is, although GetInt would
        // return its fallback for it.
        if (!values.contains(key)) {
            values[std::string(key)] = static_cast<std::int64_t>(value);
            added = true;
        }
    }
    if (added) {
        SaveOrLog();
    }
}

void Prefs::SetString(std::string_view key, std::string_view value)
{
    const auto found = values.find(key);
    if (found != values.end() && found->is_string() && found->get_ref<const std::string&>() == value) {
        return;
    }
    values[std::string(key)] = std::string(value);
    SaveOrLog();
}

void Prefs::DeleteKey(std::string_view key)
{
    if (values.erase(std::string(key)) != 0) {
        SaveOrLog();
    }
}

void Prefs::DeleteAll()
{
    if (values.empty()) {
        return;
    }
    // The file is not removed; the save that follows writes an empty object into it.
    values = Json::object();
    SaveOrLog();
}

void Prefs::Save() const
{
    // The folder may not exist before the first save, and the commit needs it in place.
    fs->CreateDirectories(ParentDirectory(file));
    AtomicCommit(*fs, file, WriteCompact(values));
}

void Prefs::SaveOrLog() const
{
    (void)Guarded("Saving the preferences failed", [this] { Save(); });
}

} // namespace platform
