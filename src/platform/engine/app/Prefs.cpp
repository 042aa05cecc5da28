#include "platform/engine/app/Prefs.h"

#include "platform/Errors.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/app/AtomicWrite.h"

#include <fstream>
#include <limits>
#include <sstream>
#include <utility>

namespace platform {

namespace {

bool IsStoredInt(const nlohmann::ordered_json& value)
{
    if (value.is_number_unsigned()) {
        return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
    }
    return false;
}

} // namespace

Prefs::Prefs(std::filesystem::path prefsFile) : file(std::move(prefsFile))
{
    Load();
}

void Prefs::Load()
{
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        return;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    nlohmann::ordered_json parsed;
    try {
        parsed = nlohmann::ordered_json::parse(std::move(text).str());
    } catch (const nlohmann::json::exception&) {
        EngineLog::Warning("The preferences file is corrupt and was ignored: " + file.string());
        return;
    }
    if (!parsed.is_object()) {
        EngineLog::Warning("The preferences file is corrupt and was ignored: " + file.string());
        return;
    }
    for (auto& [key, value] : parsed.items()) {
        if (IsStoredInt(value) || value.is_string()) {
            values[key] = value;
        } else {
            EngineLog::Warning("A preference of an unknown kind was ignored: " + key);
        }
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

void Prefs::SetInt(std::string_view key, int value)
{
    values[std::string(key)] = value;
    SaveOrLog();
}

void Prefs::SetString(std::string_view key, std::string_view value)
{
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
    values = nlohmann::ordered_json::object();
    SaveOrLog();
}

void Prefs::Save() const
{
    WriteFileAtomically(file, values.dump());
}

void Prefs::SaveOrLog() const
{
    try {
        Save();
    } catch (const std::exception& error) {
        EngineLog::Exception("Saving the preferences failed", error);
    }
}

} // namespace platform
