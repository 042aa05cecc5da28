/*
 * Turns a LevelData into a JSON object and back, using the same seven member names both ways.
 * FromJson checks the shape and leaves each integer to ReadMember, which raises FormatError, so a
 * caller gets a full record or none.
 */
#include "level/LevelData.h"

#include "platform/Errors.h"

namespace tarvo {

namespace {

std::int32_t ReadMember(const platform::Json& value, const char* name)
{
    const auto member = value.find(name);
    // The end test must come first, as the iterator may only be dereferenced when the member
    // exists.
    if (member == value.end() || !platform::IsIntegerToken(*member)) {
        throw platform::FormatError("A level record member is missing or not an integer.");
    }
    const auto number = platform::Int32Value(*member);
    if (!number) {
        throw platform::FormatError("A level record member is outside the 32-bit range.");
    }
    return *number;
}

} // namespace

platform::Json LevelData::ToJson() const
{
    platform::Json value = platform::Json::object();
    value["ID"] = ID;
    value["sceneID"] = sceneID;
    value["time"] = time;
    value["totalProductCount"] = totalProductCount;
    value["dynamicProductSet"] = dynamicProductSet;
    value["singlePush"] = singlePush;
    value["roundsEmptyPlaceCount"] = roundsEmptyPlaceCount;
    return value;
}

LevelData LevelData::FromJson(const platform::Json& value)
{
    if (!value.is_object()) {
        throw platform::FormatError("A level record is not an object.");
    }
    // The initializers run in the order written, so with several bad members the first one listed
    // raises.
    return LevelData{
        .ID = ReadMember(value, "ID"),
        .sceneID = ReadMember(value, "sceneID"),
        .time = ReadMember(value, "time"),
        .totalProductCount = ReadMember(value, "totalProductCount"),
        .dynamicProductSet = ReadMember(value, "dynamicProductSet"),
        .singlePush = ReadMember(value, "singlePush"),
        .roundsEmptyPlaceCount = ReadMember(value, "roundsEmptyPlaceCount"),
    };
}

} // namespace tarvo
