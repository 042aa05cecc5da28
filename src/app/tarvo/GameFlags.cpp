#include "app/tarvo/GameFlags.h"

#include <charconv>

namespace tarvo {

bool GameFlags::Extract(std::vector<std::string>& arguments, GameFlags& flags, std::string& error)
{
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (i > 0 && argument == "--autoplay") {
            flags.autoplay = true;
        } else if (i > 0 && argument == "--play") {
            flags.play = true;
        } else if (i > 0 && argument == "--demo") {
            flags.demo = true;
        } else if (i > 0 && (argument == "--levels" || argument == "--account")) {
            if (i + 1 >= arguments.size()) {
                error = argument + " needs a value";
                return false;
            }
            const std::string& value = arguments[++i];
            if (argument == "--account") {
                if (value.empty()) {
                    error = "--account needs a name";
                    return false;
                }
                flags.account = value;
                continue;
            }
            int levels = 0;
            const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), levels);
            if (failure != std::errc() || end != value.data() + value.size() || levels < 1) {
                error = "--levels needs a positive whole number";
                return false;
            }
            flags.levels = levels;
        } else {
            rest.push_back(argument);
        }
    }
    arguments = std::move(rest);
    return true;
}

} // namespace tarvo
