/*
 * Parses the gift-code list and looks up single offers in a catalog text, holding no state between
 * calls. Gift codes are read strictly: the first broken entry throws, so a caller gets the whole
 * list or none of it. Catalog lookups are lenient: each call parses the text again, walks to the
 * offer by product id and falls back to an empty result, false or zero when a step fails. Both
 * sides share the small JSON helpers below, and expiry times go through the ISO 8601 parser, which
 * reports failure by an empty optional.
 */
#include "services/host/LocalHostFiles.h"

#include <exception>

#include "platform/Errors.h"
#include "platform/Text.h"

namespace tarvo {

namespace {

using platform::Json;

// Being noreturn, it lets callers dereference a pointer or optional right after the check that
// refuses the bad case.
[[noreturn]] void Refuse(const std::string& message)
{
    throw platform::FormatError(message);
}

// Null stands for both "not an object" and "no such member", so lookups can be chained without
// type checks. A member written as JSON null is still found and gives a non-null pointer. The
// result points into the given object and lives only as long as it does.
const Json* Member(const Json& object, std::string_view name)
{
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

// Takes null so that the result of Member can be passed straight in; a missing member and a
// non-integer value both come back empty.
std::optional<std::int32_t> Count(const Json* value)
{
    if (value == nullptr || !platform::IsIntegerToken(*value)) {
        return std::nullopt;
    }
    return platform::Int32Value(*value);
}

// Turns syntax errors into an empty result, unlike ReadGiftCodes, which lets them reach its
// caller. Text after the object also counts as failure.
std::optional<Json> Object(std::string_view text)
{
    try {
        platform::JsonReadResult read = platform::ReadJson(text);
        if (read.trailing || !read.value.is_object()) {
            return std::nullopt;
        }
        return std::move(read.value);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Walks data, iap, then the elements; the first element with a matching id wins, and elements that
// are not objects are passed over. The pointer refers into the catalog, so callers must keep the
// parsed value alive while they use it.
const Json* FindOffer(const Json& catalog, std::string_view productId)
{
    const Json* data = Member(catalog, "data");
    const Json* iap = data == nullptr ? nullptr : Member(*data, "iap");
    if (iap == nullptr || !iap->is_array()) {
        return nullptr;
    }
    for (const Json& offer : *iap) {
        const Json* id = Member(offer, "productId");
        if (id != nullptr && id->is_string() && id->get_ref<const std::string&>() == productId) {
            return &offer;
        }
    }
    return nullptr;
}

// Days from 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) noexcept
{
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before. For 1970-01-01 this gives y 1969, era 4, yoe 369, doy 306 and doe 135080,
    // and 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned shifted = m > 2 ? m - 3 : m + 9;
    const unsigned doy = (153 * shifted + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Checks its own bounds, so callers may probe past the end of the text. Signs and spaces are
// refused, and value is meaningful only when the result is true.
bool Digits(std::string_view text, std::size_t at, std::size_t count, int& value) noexcept
{
    if (at + count > text.size()) {
        return false;
    }
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

} // namespace

std::string LocalHostFiles::NormalCode(std::string_view code)
{
    std::string normal(platform::Trim(code));
    for (char& c : normal) {
        // Only ASCII letters change, so the result doesn't depend on the locale and other bytes
        // stay as they are.
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return normal;
}

std::optional<std::int64_t> LocalHostFiles::ParseUtc(std::string_view text) noexcept
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    // The length test comes before the first direct index: 20 characters cover the 19 of date and
    // time plus at least one for the zone.
    if (!Digits(text, 0, 4, year) || text.size() < 20 || text[4] != '-' || !Digits(text, 5, 2, month)
        || text[7] != '-' || !Digits(text, 8, 2, day) || text[10] != 'T' || !Digits(text, 11, 2, hour)
        || text[13] != ':' || !Digits(text, 14, 2, minute) || text[16] != ':'
        || !Digits(text, 17, 2, second)) {
        return std::nullopt;
    }
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59
        || year < 1) {
        return std::nullopt;
    }
    std::size_t at = 19;
    std::int64_t fraction = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        std::int64_t scale = 1000000;
        const std::size_t start = at;
        // One tick is 100 ns, so seven digits count: ".5" adds 5000000 ticks. From the eighth
        // digit on, scale is 0 and digits are consumed but dropped, not rounded.
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            if (scale > 0) {
                fraction += (text[at] - '0') * scale;
                scale /= 10;
            }
            ++at;
        }
        if (at == start) {
            return std::nullopt;
        }
    }
    std::int64_t offsetMinutes = 0;
    if (at < text.size() && text[at] == 'Z') {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        int oh = 0;
        int om = 0;
        if (!Digits(text, at + 1, 2, oh) || at + 3 >= text.size() || text[at + 3] != ':'
            || !Digits(text, at + 4, 2, om) || oh > 23 || om > 59) {
            return std::nullopt;
        }
        // The offset is subtracted later to reach UTC: 08:30 at +02:00 gives 120 minutes and
        // becomes 06:30.
        offsetMinutes = (text[at] == '+' ? 1 : -1) * (oh * 60 + om);
        at += 6;
    } else {
        return std::nullopt;
    }
    // A zone is mandatory and must end the text; trailing characters make the time malformed.
    if (at != text.size()) {
        return std::nullopt;
    }
    constexpr std::int64_t kTicksPerSecond = 10000000;
    constexpr std::int64_t kEpochTicks = 621355968000000000; // 1970-01-01 in ticks from 0001-01-01
    const std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // "1970-01-01T00:00:01Z" gives 1 second here and 621355968010000000 ticks in the result.
    const std::int64_t seconds = days * 86400 + hour * 3600 + minute * 60 + second - offsetMinutes * 60;
    return kEpochTicks + seconds * kTicksPerSecond + fraction;
}

std::vector<HostGiftCode> LocalHostFiles::ReadGiftCodes(std::string_view text)
{
    platform::JsonReadResult read = platform::ReadJson(text);
    if (read.trailing) {
        Refuse("Trailing JSON content.");
    }
    const Json* codes = Member(read.value, "codes");
    if (codes == nullptr || !codes->is_array()) {
        Refuse("Gift codes need a \"codes\" list.");
    }
    std::vector<HostGiftCode> result;
    for (std::size_t i = 0; i < codes->size(); ++i) {
        const Json& entry = (*codes)[i];
        const std::string where = "codes[" + std::to_string(i) + "]";
        const Json* code = Member(entry, "code");
        // Blankness is tested on the normalised code, so a code of spaces alone is refused, while
        // the stored code keeps its original spelling.
        if (code == nullptr || !code->is_string()
            || NormalCode(code->get_ref<const std::string&>()).empty()) {
            Refuse(where + ": \"code\" must be a text that is not blank.");
        }
        HostGiftCode gift;
        gift.code = code->get<std::string>();
        const Json* rewards = Member(entry, "rewards");
        if (rewards == nullptr) {
            Refuse(where + ": \"rewards\" is missing.");
        }
        gift.rewards = *rewards;
        const std::optional<std::int32_t> perAccount = Count(Member(entry, "perAccount"));
        if (!perAccount || *perAccount < 1) {
            Refuse(where + ": \"perAccount\" must be a positive integer.");
        }
        gift.perAccount = *perAccount;
        // An absent total leaves the field empty; zero is accepted, unlike for perAccount, which
        // must be at least 1.
        if (const Json* total = Member(entry, "total"); total != nullptr) {
            const std::optional<std::int32_t> value = Count(total);
            if (!value || *value < 0) {
                Refuse(where + ": \"total\" must be an integer that is not negative.");
            }
            gift.total = value;
        }
        if (const Json* state = Member(entry, "state"); state != nullptr) {
            if (!state->is_string() || (*state != "closed" && *state != "open")) {
                Refuse(where + ": \"state\" must be \"open\" or \"closed\".");
            }
            gift.closed = *state == "closed";
        }
        if (const Json* expires = Member(entry, "expiresAtUtc"); expires != nullptr) {
            gift.expiresAt
                = expires->is_string() ? ParseUtc(expires->get_ref<const std::string&>()) : std::nullopt;
            if (!gift.expiresAt) {
                Refuse(where + ": \"expiresAtUtc\" must be an ISO 8601 time.");
            }
        }
        // Compares normalised forms, so "abc" and " ABC " count as the same code.
        for (const HostGiftCode& earlier : result) {
            if (NormalCode(earlier.code) == NormalCode(gift.code)) {
                Refuse(where + ": the code is listed twice.");
            }
        }
        result.push_back(std::move(gift));
    }
    return result;
}

bool LocalHostFiles::IsOneObject(std::string_view text) noexcept
{
    return Object(text).has_value();
}

bool LocalHostFiles::Offers(std::string_view catalog, std::string_view productId)
{
    const std::optional<Json> parsed = Object(catalog);
    return parsed && FindOffer(*parsed, productId) != nullptr;
}

std::optional<Json> LocalHostFiles::OfferBonus(std::string_view catalog, std::string_view productId)
{
    const std::optional<Json> parsed = Object(catalog);
    const Json* offer = parsed ? FindOffer(*parsed, productId) : nullptr;
    const Json* bonus = offer == nullptr ? nullptr : Member(*offer, "bonus");
    if (bonus == nullptr) {
        return std::nullopt;
    }
    // Returns a copy, since the parsed catalog is destroyed when the function returns.
    return *bonus;
}

std::string LocalHostFiles::OfferPrice(std::string_view catalog, std::string_view productId)
{
    const std::optional<Json> parsed = Object(catalog);
    const Json* offer = parsed ? FindOffer(*parsed, productId) : nullptr;
    const Json* price = offer == nullptr ? nullptr : Member(*offer, "priceUsd");
    // A price written as a JSON number gives an empty text, the same as a missing offer.
    return price != nullptr && price->is_string() ? price->get<std::string>() : std::string();
}

std::int64_t LocalHostFiles::OfferCoins(std::string_view catalog, std::string_view productId)
{
    const std::optional<Json> parsed = Object(catalog);
    const Json* offer = parsed ? FindOffer(*parsed, productId) : nullptr;
    const Json* rewards = offer == nullptr ? nullptr : Member(*offer, "rewards");
    // Reads the amount under the key "1" of the rewards object; a missing offer, key or integer
    // counts as 0.
    const std::optional<std::int32_t> coins
        = rewards == nullptr ? std::nullopt : Count(Member(*rewards, "1"));
    return coins.value_or(0);
}

} // namespace tarvo
