/*
 * Reads and writes single counters and clock values by finding their section first, which raises
 * if it is missing, and leaving the value rules to the shared readers.
 */
#include "profile/ProfileFields.h"

#include <string>

#include "platform/Text.h"
#include "profile/PlayerProfile.h"
#include "profile/StoreCatalog.h"

namespace TarvoIntegration {

using platform::Json;

namespace {

const Json& Section(const Json& profile, std::string_view name)
{
    return PlayerProfile::Object(PlayerProfile::Member(profile, name));
}

Json& Section(Json& profile, std::string_view name)
{
    return PlayerProfile::Object(PlayerProfile::Member(profile, name));
}

} // namespace

std::int32_t ProfileFields::Integer(const Json& profile, std::string_view key)
{
    return StoreCatalog::Integer(PlayerProfile::Member(Section(profile, "integers"), key));
}

void ProfileFields::SetInteger(Json& profile, std::string_view key, std::int32_t value)
{
    // Writing checks neither key nor value, and an absent key is added as a new member; a wrong
    // one surfaces only when the profile is next validated.
    Section(profile, "integers")[std::string(key)] = value;
}

std::int64_t ProfileFields::Timestamp(const Json& profile, std::string_view key)
{
    return PlayerProfile::Ticks(PlayerProfile::Member(Section(profile, "timestamps"), key));
}

void ProfileFields::SetTimestamp(Json& profile, std::string_view key, std::int64_t ticks)
{
    Section(profile, "timestamps")[std::string(key)] = platform::FormatInt(ticks);
}

} // namespace TarvoIntegration
