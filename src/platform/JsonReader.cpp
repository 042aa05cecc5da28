// The strict reader: the library's parser does the lexing (UTF-8, escapes, control characters,
// number grammar) and feeds events to a builder of our own, which adds what the library's own
// tree builder does not check: repeated member names, the nesting limit, the integer range and
// exact decimal text.

#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/Errors.h"
#include "platform/Json.h"
#include "platform/JsonDecimal.h"
#include "platform/Text.h"

namespace platform {
namespace {

// Small objects (nearly every object of a profile) find a repeated name faster by comparing
// with the few names already read than by hashing; past this many members a hash index takes
// over so that a huge object still reads in linear time.
constexpr std::size_t kLinearNameLimit = 16;

using Members = Json::object_t;
using Items = Json::array_t;

// Name of the member at a position (indexing an ordered map would look a name up instead).
std::string_view At(const Members& members, std::size_t position) noexcept
{
    return std::next(members.begin(), static_cast<std::ptrdiff_t>(position))->first;
}

// Set of member positions of one object, hashed and compared by the member's name. Positions
// stay valid while the member vector grows, names moved into it do not move again.
class NameIndex {
public:
    explicit NameIndex(const Members& members)
        : positions(2 * kLinearNameLimit, Hash{&members}, Same{&members})
    {
        for (std::size_t i = 0; i < members.size(); ++i) {
            positions.insert(i);
        }
    }

    // False when a member before it already has the name of the member at position.
    [[nodiscard]] bool Insert(std::size_t position) { return positions.insert(position).second; }

private:
    struct Hash {
        const Members* members;
        std::size_t operator()(std::size_t i) const noexcept
        {
            return std::hash<std::string_view>{}(At(*members, i));
        }
    };
    struct Same {
        const Members* members;
        bool operator()(std::size_t a, std::size_t b) const noexcept
        {
            return At(*members, a) == At(*members, b);
        }
    };

    std::unordered_set<std::size_t, Hash, Same> positions;
};

struct OpenContainer {
    Members* members = nullptr; // set for an object
    Items* items = nullptr; // set for an array
    std::unique_ptr<NameIndex> names;
};

// Receives the parser's events and builds the value. Every refusal is returned as false with a
// message kept for ReadJson to raise, so no exception crosses the parser.
class StrictBuilder {
public:
    explicit StrictBuilder(std::size_t maxDepth)
        : depthLimit(maxDepth)
    {
    }

    // Event names and signatures are the ones the library's parser calls.
    bool null() { return Add(nullptr); }
    bool boolean(bool value) { return Add(value); }
    bool number_integer(std::int64_t value) { return Add(value); }
    bool number_unsigned(std::uint64_t value)
    {
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return Refuse(kIntegerRange);
        }
        return Add(static_cast<std::int64_t>(value));
    }
    bool number_float(double /*nearest*/, const std::string& token)
    {
        // The parser hands over an integer literal too large even for 64 unsigned bits as a
        // float; it is still an integer literal, and one we cannot hold.
        if (token.find_first_not_of("-0123456789") == std::string::npos) {
            return Refuse(kIntegerRange);
        }
        // The parser writes the C library's decimal point into its token; keep the JSON one.
        std::string literal = token;
        for (char& c : literal) {
            if ((c < '0' || c > '9') && c != '-' && c != '+' && c != 'e' && c != 'E') {
                c = '.';
            }
        }
        return Add(jsondecimal::FromLiteral(literal));
    }
    bool string(std::string& value) { return Add(std::move(value)); }
    bool binary(Json::binary_t& /*value*/)
    {
        // JSON text has no binary values; only the library's binary formats send this.
        return Refuse("Binary values are not JSON text.");
    }

    bool start_object(std::size_t /*sizeHint*/)
    {
        if (open.size() >= depthLimit) {
            return Refuse(DepthMessage());
        }
        Json* value = Place(Json::value_t::object);
        open.push_back(OpenContainer{&value->get_ref<Members&>(), nullptr, nullptr});
        return true;
    }

    bool key(std::string& name)
    {
        OpenContainer& object = open.back();
        Members& members = *object.members;
        if (!object.names) {
            for (const auto& member : members) {
                if (member.first == name) {
                    return Refuse(kRepeatedName);
                }
            }
            // Appended directly: the name is known to be new, and the ordered map's own insert
            // would search the members again.
            members.emplace_back(std::move(name), nullptr);
            if (members.size() == kLinearNameLimit) {
                object.names = std::make_unique<NameIndex>(members);
            }
        } else {
            members.emplace_back(std::move(name), nullptr);
            if (!object.names->Insert(members.size() - 1)) {
                members.pop_back();
                return Refuse(kRepeatedName);
            }
        }
        memberValue = &members.back().second;
        return true;
    }

    bool end_object() { return Close(); }

    bool start_array(std::size_t /*sizeHint*/)
    {
        if (open.size() >= depthLimit) {
            return Refuse(DepthMessage());
        }
        Json* value = Place(Json::value_t::array);
        open.push_back(OpenContainer{nullptr, &value->get_ref<Items&>(), nullptr});
        return true;
    }

    bool end_array() { return Close(); }

    bool parse_error(std::size_t /*position*/, const std::string& /*lastToken*/, const Json::exception& error)
    {
        // With the first value complete, the only error the parser can still report is that
        // the text does not end there: trailing content, which the caller judges.
        if (complete) {
            trailing = true;
        } else {
            message = error.what();
        }
        return false;
    }

    [[nodiscard]] bool Trailing() const noexcept { return trailing; }
    [[nodiscard]] const std::string& Message() const noexcept { return message; }
    [[nodiscard]] Json TakeValue() noexcept { return std::move(root); }

private:
    static constexpr const char* kIntegerRange = "Integer literal outside the signed 64-bit range.";
    static constexpr const char* kRepeatedName = "Repeated member name in a JSON object.";

    [[nodiscard]] std::string DepthMessage() const
    {
        return "JSON nesting deeper than " + std::to_string(depthLimit) + " levels.";
    }

    bool Refuse(std::string why)
    {
        message = std::move(why);
        return false;
    }

    // Puts a new value where the parser is: the root, the next array element, or the value of
    // the member whose name came last. Returns where it went.
    template <typename Value> Json* Place(Value&& value)
    {
        if (open.empty()) {
            root = Json(std::forward<Value>(value));
            return &root;
        }
        OpenContainer& container = open.back();
        if (container.items != nullptr) {
            container.items->emplace_back(std::forward<Value>(value));
            return &container.items->back();
        }
        *memberValue = Json(std::forward<Value>(value));
        return memberValue;
    }

    template <typename Value> bool Add(Value&& value)
    {
        Place(std::forward<Value>(value));
        if (open.empty()) {
            complete = true;
        }
        return true;
    }

    bool Close()
    {
        open.pop_back();
        if (open.empty()) {
            complete = true;
        }
        return true;
    }

    std::size_t depthLimit;
    Json root;
    std::vector<OpenContainer> open;
    Json* memberValue = nullptr;
    bool complete = false;
    bool trailing = false;
    std::string message;
};

} // namespace

JsonReadResult ReadJson(std::string_view text, const JsonReadOptions& options)
{
    // Text that is not UTF-8 is malformed wherever it stands, also where the parser would never
    // look at it (after the value) or would first fail for another reason; the message names the
    // byte, so a damaged file can be looked at with any hex viewer.
    if (const std::optional<std::size_t> bad = FindInvalidUtf8(text)) {
        throw JsonSyntaxError("Invalid UTF-8 at byte " + std::to_string(*bad) + ".");
    }
    StrictBuilder builder(options.maxDepth);
    const bool read = Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json,
        /*strict=*/true, /*ignore_comments=*/false);
    if (!read && !builder.Trailing()) {
        throw JsonSyntaxError(builder.Message());
    }
    JsonReadResult result{builder.TakeValue(), builder.Trailing()};
    // The parser takes a NUL byte outside a string for the end of the text. Inside the value it
    // then fails as truncated, so a NUL in a text that read cleanly lies after the value.
    if (!result.trailing && !text.empty() && std::memchr(text.data(), '\0', text.size()) != nullptr) {
        result.trailing = true;
    }
    return result;
}

} // namespace platform
