#include "services/LegacyPrefsReader.h"

#include "platform/engine/app/Prefs.h"

namespace TarvoIntegration {

bool LegacyPrefsReader::HasKey(std::string_view key)
{
    return prefs->HasKey(key);
}

std::int32_t LegacyPrefsReader::GetInt(std::string_view key)
{
    return prefs->GetInt(key, 0);
}

std::string LegacyPrefsReader::GetString(std::string_view key)
{
    return prefs->GetString(key, "");
}

} // namespace TarvoIntegration
