#pragma once

// Two small JSON writers of the SDK layer: an object from alternating keys and values, and the
// escaping of a text for a JSON string. Keys are written as given (the SDK's own names); values
// are none (null), texts, bools or numbers.

#include <fmt/format.h>

#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace NorvexSDK {

class Json {
public:
    Json() = delete;

    // Json::Object("ok", false, "errorCode", "CONFIG_INVALID") is {"ok":false,"errorCode":"CONFIG_INVALID"}.
    template <class... Args> [[nodiscard]] static std::string Object(const Args&... keyValuePairs)
    {
        static_assert(sizeof...(Args) % 2 == 0, "Json::Object takes keys and values in pairs");
        std::string out = "{";
        bool first = true;
        AppendPairs(out, first, keyValuePairs...);
        out += '}';
        return out;
    }

    // Backslash, double quote, line feed and carriage return escaped as \\ \" \n \r, and every
    // other control character below U+0020 as \u00XX, so the result is always a valid JSON string
    // body. Everything else passes unchanged.
    [[nodiscard]] static std::string Escape(std::string_view s);

private:
    static void AppendPairs(std::string& /*out*/, bool& /*first*/) { }

    template <class Key, class Value, class... Rest>
    static void AppendPairs(
        std::string& out, bool& first, const Key& key, const Value& value, const Rest&... rest)
    {
        if (!first) {
            out += ',';
        }
        first = false;
        out += '"';
        out += std::string_view(key);
        out += "\":";
        AppendValue(out, value);
        AppendPairs(out, first, rest...);
    }

    template <class Value> static void AppendValue(std::string& out, const Value& value)
    {
        if constexpr (std::is_same_v<Value, std::nullptr_t> || std::is_same_v<Value, std::nullopt_t>) {
            out += "null";
        } else if constexpr (std::is_same_v<Value, bool>) {
            out += value ? "true" : "false";
        } else if constexpr (std::is_convertible_v<const Value&, std::string_view>) {
            out += '"';
            out += Escape(std::string_view(value));
            out += '"';
        } else if constexpr (requires {
                                 value.has_value();
                                 *value;
                             }) {
            if (value.has_value()) {
                AppendValue(out, *value);
            } else {
                out += "null";
            }
        } else {
            out += fmt::format("{}", value);
        }
    }
};

} // namespace NorvexSDK
