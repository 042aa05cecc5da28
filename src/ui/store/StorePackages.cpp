/*
 * Turns the store page JSON into plain records and finds the pictures for them. Read is strict
 * about kinds: a wrong one throws through Refuse and no content is returned. Absent members are
 * tolerated and become empty lists, empty texts or a packID of -1. Those gaps surface later, when
 * the cards call PictureAt or PackagePicture and skip what cannot be shown.
 */
#include "ui/store/StorePackages.h"

#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/engine/assets/Assets.h"

#include <fmt/format.h>

namespace tarvo {

namespace {

[[noreturn]] void Refuse(std::string_view file, std::string_view rule)
{
    throw platform::FormatError(fmt::format("{}: {}", file, rule));
}

// Null means the member is absent, which callers treat as an empty list; a member of another kind,
// including a JSON null, throws instead.
const platform::Json* List(const platform::Json& value, std::string_view file, const char* member)
{
    if (!value.contains(member)) {
        return nullptr;
    }
    if (!value.at(member).is_array()) {
        Refuse(file, fmt::format("\"{}\" must be a list.", member));
    }
    return &value.at(member);
}

// Empty texts are kept, since pictures are found by position: dropping one would shift every later
// packID to the wrong picture.
std::vector<std::string> Pictures(const platform::Json& value, std::string_view file, const char* member)
{
    std::vector<std::string> pictures;
    if (const platform::Json* list = List(value, file, member)) {
        for (const platform::Json& entry : *list) {
            if (!entry.is_string()) {
                Refuse(file, fmt::format("\"{}\" must list pictures as texts.", member));
            }
            pictures.push_back(entry.get<std::string>());
        }
    }
    return pictures;
}

std::string Text(const platform::Json& entry, std::string_view file, const char* list, const char* member)
{
    if (!entry.contains(member)) {
        return {};
    }
    if (!entry.at(member).is_string()) {
        Refuse(file, fmt::format("\"{}\" in \"{}\" must be a text.", member, list));
    }
    return entry.at(member).get<std::string>();
}

std::int32_t Int(const platform::Json& value, std::string_view file, const char* list, const char* member)
{
    // The token check comes first, so Int32Value is only asked about integers. Both a non-integer
    // and a failed conversion end as nullopt and are refused.
    const auto number = platform::IsIntegerToken(value) ? platform::Int32Value(value) : std::nullopt;
    if (!number) {
        Refuse(file, fmt::format("\"{}\" in \"{}\" must be a 32-bit integer.", member, list));
    }
    return *number;
}

// Calls each once per entry, in file order, after checking that the entry is an object, so the
// callbacks can look up members directly.
template <class Each>
void Entries(const platform::Json& value, std::string_view file, const char* member, Each each)
{
    if (const platform::Json* list = List(value, file, member)) {
        for (const platform::Json& entry : *list) {
            if (!entry.is_object()) {
                Refuse(file, fmt::format("every entry of \"{}\" must be an object.", member));
            }
            each(entry);
        }
    }
}

std::int32_t PackID(const platform::Json& entry, std::string_view file, const char* list)
{
    // An absent packID becomes -1, not the record's default of 0. PictureAt rejects -1, so the
    // package is skipped instead of silently taking the first picture.
    return entry.contains("packID") ? Int(entry.at("packID"), file, list, "packID") : -1;
}

} // namespace

StorePageContent StorePageContent::Read(const platform::Json& value, std::string_view file)
{
    if (!value.is_object()) {
        Refuse(file, "the store page must be an object.");
    }
    StorePageContent content;
    content.packageSprList = Pictures(value, file, "packageSprList");
    content.itemSprList = Pictures(value, file, "itemSprList");
    content.coinSprList = Pictures(value, file, "coinSprList");
    content.lifeSprList = Pictures(value, file, "lifeSprList");
    Entries(value, file, "giftPackages", [&](const platform::Json& entry) {
        GiftPackageItem item;
        item.packageName = Text(entry, file, "giftPackages", "packageName");
        item.packagePrice = Text(entry, file, "giftPackages", "packagePrice");
        item.packID = PackID(entry, file, "giftPackages");
        // Without this member the list stays empty, and the gift card then finds no value for its
        // slots. The order of amounts matters, as position i belongs to gift slot i.
        if (entry.contains("itemValueList")) {
            if (!entry.at("itemValueList").is_array()) {
                Refuse(file, "\"itemValueList\" in \"giftPackages\" must be a list.");
            }
            for (const platform::Json& amount : entry.at("itemValueList")) {
                item.itemValueList.push_back(Int(amount, file, "giftPackages", "itemValueList"));
            }
        }
        content.giftPackages.push_back(std::move(item));
    });
    Entries(value, file, "coinPackages", [&](const platform::Json& entry) {
        content.coinPackages.push_back({.packageValue = Text(entry, file, "coinPackages", "packageValue"),
            .packagePrice = Text(entry, file, "coinPackages", "packagePrice"),
            .packID = PackID(entry, file, "coinPackages")});
    });
    Entries(value, file, "lifePackages", [&](const platform::Json& entry) {
        content.lifePackages.push_back({.packageValue = Text(entry, file, "lifePackages", "packageValue"),
            .packagePrice = Text(entry, file, "lifePackages", "packagePrice"),
            .packID = PackID(entry, file, "lifePackages")});
    });
    return content;
}

// The result points into pictures, so it holds only while that list is neither changed nor
// destroyed. With three pictures, indexes 0 to 2 can succeed, while -1 and 3 give null.
const std::string* PictureAt(const std::vector<std::string>& pictures, std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= pictures.size()
        || pictures[static_cast<std::size_t>(index)].empty()) {
        return nullptr;
    }
    return &pictures[static_cast<std::size_t>(index)];
}

const std::string* PackagePicture(std::string_view kind, const std::string& value, std::int32_t packID,
    const std::vector<std::string>& pictures, const platform::Assets& assets)
{
    const std::string* picture = PictureAt(pictures, packID);
    // The value is tested first, so a package lacking both value and picture is reported as "no
    // value". The null test must stay ahead of Exists, which reads through the pointer.
    const char* missing = value.empty()                  ? "no value"
        : picture == nullptr || !assets.Exists(*picture) ? "no picture"
                                                         : nullptr;
    if (missing == nullptr) {
        return picture;
    }
    // A lives package of value "30" with packID 7 and only three pictures logs: lives package "30"
    // (packID 7) skipped: no picture. With an empty value the quoted part becomes "without value".
    platform::Log::Warning("Store page: {} package {} (packID {}) skipped: {}", kind,
        value.empty() ? "without value" : "\"" + value + "\"", packID, missing);
    return nullptr;
}

} // namespace tarvo
