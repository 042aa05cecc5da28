/*
 * Converts the ranking table to and from its JSON asset, keeping the row order. FromJson checks
 * the list and each row's name itself and leaves the two integers to ReadInt; the first fault
 * raises FormatError, so no partial table is returned.
 */
#include "level/RankData.h"

#include "platform/Errors.h"

namespace tarvo {

namespace {

std::int32_t ReadInt(const platform::Json& row, const char* name)
{
    const auto member = row.find(name);
    if (member == row.end() || !platform::IsIntegerToken(*member)) {
        throw platform::FormatError("A ranking row member is missing or not an integer.");
    }
    // An integer token can still be too large for 32 bits, so the range is a separate test.
    const auto number = platform::Int32Value(*member);
    if (!number) {
        throw platform::FormatError("A ranking row member is outside the 32-bit range.");
    }
    return *number;
}

} // namespace

platform::Json RankData::ToJson() const
{
    platform::Json rows = platform::Json::array();
    for (const RankDataModel& model : rankDataList) {
        platform::Json row = platform::Json::object();
        row["rankID"] = model.rankID;
        row["userName"] = model.userName;
        row["score"] = model.score;
        rows.push_back(std::move(row));
    }
    platform::Json value = platform::Json::object();
    value["rankDataList"] = std::move(rows);
    return value;
}

RankData RankData::FromJson(const platform::Json& value)
{
    // The tests run left to right: value is const, so the key must be known to exist before it is
    // looked up with [].
    if (!value.is_object() || !value.contains("rankDataList") || !value["rankDataList"].is_array()) {
        throw platform::FormatError("The ranking asset has no row list.");
    }
    RankData data;
    for (const platform::Json& row : value["rankDataList"]) {
        if (!row.is_object() || !row.contains("userName") || !row["userName"].is_string()) {
            throw platform::FormatError("A ranking row is malformed.");
        }
        data.rankDataList.push_back(RankDataModel{
            .rankID = ReadInt(row, "rankID"),
            .userName = row["userName"].get<std::string>(),
            .score = ReadInt(row, "score"),
        });
    }
    return data;
}

} // namespace tarvo
