/*
 * Turns the comma-separated fault list into a HostFaults value. Parse cuts the text item by item
 * and hands each value to Number or Count, which raise an error quoting the whole item. Faults
 * that are not listed keep their defaults, and a fault listed twice keeps its last value.
 */
#include "services/host/HostFaults.h"

#include "platform/Errors.h"

#include <charconv>
#include <string>

namespace tarvo {

namespace {

double Number(std::string_view item, std::string_view value, double low, double high)
{
    double parsed = 0.0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
    // The number has to use up the whole text: "0.5x" stops at the "x" and is refused, as is an
    // empty value.
    if (error != std::errc() || end != value.data() + value.size() || value.empty() || parsed < low
        || parsed > high) {
        throw platform::ArgumentError("Bad host fault value: " + std::string(item));
    }
    return parsed;
}

int Count(std::string_view item, std::string_view value)
{
    int parsed = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
    // A count too large for int is reported by from_chars as an error and refused, not cut down.
    if (error != std::errc() || end != value.data() + value.size() || value.empty() || parsed < 0) {
        throw platform::ArgumentError("Bad host fault value: " + std::string(item));
    }
    return parsed;
}

} // namespace

HostFaults HostFaults::Parse(std::string_view list)
{
    HostFaults faults;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        // For "delay=30,init-fail" the first round takes "delay=30" and leaves "init-fail"; with
        // no comma left the rest becomes empty and the loop ends. Empty items, as after a trailing
        // comma, are skipped.
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        if (item.empty()) {
            continue;
        }
        const std::size_t equals = item.find('=');
        const std::string_view name = item.substr(0, equals);
        const std::string_view value
            = equals == std::string_view::npos ? std::string_view() : item.substr(equals + 1);
        // init-fail is the one fault without a value, so "init-fail=1" ends as unknown, and so
        // does a bare "delay".
        if (name == "init-fail" && equals == std::string_view::npos) {
            faults.initFail = true;
        } else if (equals == std::string_view::npos) {
            throw platform::ArgumentError("Unknown host fault: " + std::string(item));
        } else if (name == "delay") {
            faults.delayMs = Count(item, value);
        } else if (name == "duplicate") {
            faults.duplicate = Number(item, value, 0.0, 1.0);
        } else if (name == "reorder") {
            faults.reorder = Number(item, value, 0.0, 1.0);
        } else if (name == "drop") {
            faults.drop = Number(item, value, 0.0, 1.0);
        } else if (name == "inline") {
            faults.inlineSnapshot = Number(item, value, 0.0, 1.0);
        } else if (name == "save-fail") {
            faults.saveFail = Count(item, value);
        } else if (name == "switch-account") {
            faults.switchAccountSeconds = Number(item, value, 0.0, 1e6);
        } else {
            throw platform::ArgumentError("Unknown host fault: " + std::string(item));
        }
    }
    return faults;
}

} // namespace tarvo
