/*
 * Turns the command line into the settings of a scripted store run. Extract walks the arguments
 * once, moves the flags it knows into StoreFlags and hands the others back in their order.
 * NoteCommandLine builds the line for a restart, which drops the actions but keeps the host
 * settings. The two hold separate lists of flag names, so a new action flag has to be added to
 * both.
 */
#include "app/tarvo/StoreFlags.h"

#include <charconv>
#include <cmath>
#include <utility>

namespace tarvo {

std::string StoreAction::Text() const
{
    switch (kind) {
    case Kind::Store:
        return "store";
    case Kind::Buy:
        return "buy " + value;
    case Kind::Redeem:
        return "redeem " + value;
    case Kind::SignOut:
        return "sign-out";
    case Kind::Settle:
        return "settle";
    }
    return {};
}

// Needs the line as it was before Extract, which takes out the host flags that a restart keeps.
void StoreFlags::NoteCommandLine(const std::vector<std::string>& arguments)
{
    // Cleared before the scan, so a headless or offscreen flag anywhere on the line leaves
    // relaunch empty, which means no restart.
    relaunch.clear();
    for (const std::string& argument : arguments) {
        if (argument == "--headless" || argument == "--offscreen") {
            return;
        }
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (i > 0 && (argument == "--store" || argument == "--sign-out" || argument == "--settle")) {
            continue;
        }
        // These flags carry a value, so the extra step skips it too: "game --buy coins_500
        // --host-pay cancel" becomes "game --host-pay cancel".
        if (i > 0 && (argument == "--buy" || argument == "--redeem" || argument == "--repeat")) {
            ++i;
            continue;
        }
        relaunch.push_back(argument);
    }
}

std::string StoreFlags::HelpText()
{
    return "Store (scripted runs, in the order given, once home is up):\n"
           "  --store                     open the store and list its cards\n"
           "  --buy PRODUCT               buy an offer of the store\n"
           "  --redeem CODE               redeem a gift code\n"
           "  --sign-out                  sign out and wait for the next session\n"
           "  --settle                    take only what LocalHost sends\n"
           "  --repeat K                  run the list of actions K times\n"
           "  --host-catalog FILE         LocalHost's catalog response (default "
           "assets/local_host/catalog.json)\n"
           "  --host-gift-codes FILE      LocalHost's gift codes (default "
           "assets/local_host/gift_codes.json)\n"
           "  --host-pay MODE             approve (default), cancel, pending, fail or refuse\n"
           "  --host-pending-seconds S    a pending payment clears after S seconds\n"
           "  --host-drop-acks            LocalHost loses purchase and gift-code acknowledgements\n"
           "  --host-hostile SEED         LocalHost repeats, reorders, replays and forges events\n";
}

bool StoreFlags::Extract(std::vector<std::string>& arguments, StoreFlags& flags, std::string& error)
{
    std::vector<std::string> rest;
    // Reads the argument after the flag and moves i onto it, so the loop's own increment then
    // passes both. A missing or empty value fails; other text is taken as it is, even when it
    // begins with dashes.
    const auto value = [&](std::size_t& i, const std::string& flag, std::string& out) {
        if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
            error = flag + " needs a value";
            return false;
        }
        out = arguments[++i];
        return true;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string argument = arguments[i];
        std::string given;
        if (i == 0) {
            rest.push_back(argument);
        } else if (argument == "--store") {
            flags.actions.push_back({StoreAction::Kind::Store, {}});
        } else if (argument == "--sign-out") {
            flags.actions.push_back({StoreAction::Kind::SignOut, {}});
        } else if (argument == "--settle") {
            flags.actions.push_back({StoreAction::Kind::Settle, {}});
        } else if (argument == "--host-drop-acks") {
            flags.host.dropAcks = true;
        } else if (argument == "--buy" || argument == "--redeem") {
            if (!value(i, argument, given)) {
                return false;
            }
            // Actions add up in the order given, and the same one may appear several times. The
            // host settings and --repeat differ: a later use replaces the earlier one.
            flags.actions.push_back(
                {argument == "--buy" ? StoreAction::Kind::Buy : StoreAction::Kind::Redeem, std::move(given)});
        } else if (argument == "--host-catalog" || argument == "--host-gift-codes") {
            if (!value(i, argument, given)) {
                return false;
            }
            (argument == "--host-catalog" ? flags.host.catalogPath : flags.host.giftCodesPath)
                = std::move(given);
        } else if (argument == "--host-pay") {
            if (!value(i, argument, given)) {
                return false;
            }
            using Pay = LocalHostStoreOptions::Pay;
            // Names must match exactly, including case; the matching entry sets the mode.
            const std::pair<const char*, Pay> modes[] = {{"approve", Pay::Approve}, {"cancel", Pay::Cancel},
                {"pending", Pay::Pending}, {"fail", Pay::Fail}, {"refuse", Pay::Refuse}};
            bool known = false;
            for (const auto& [name, mode] : modes) {
                if (given == name) {
                    flags.host.pay = mode;
                    known = true;
                }
            }
            if (!known) {
                error = "--host-pay needs approve, cancel, pending, fail or refuse";
                return false;
            }
        } else if (argument == "--repeat" || argument == "--host-hostile") {
            if (!value(i, argument, given)) {
                return false;
            }
            unsigned long long number = 0;
            const auto [end, failure] = std::from_chars(given.data(), given.data() + given.size(), number);
            // The whole text has to be a number: "12x" stops before the end and is refused, as are
            // "-5" and a number too large for the type. The upper bound on --repeat also keeps the
            // cast to int below within range.
            if (failure != std::errc() || end != given.data() + given.size()
                || (argument == "--repeat" && (number < 1 || number > 100000))) {
                error = argument == "--repeat" ? "--repeat needs a whole number from 1 to 100000"
                                               : "--host-hostile needs a whole number (the seed)";
                return false;
            }
            if (argument == "--repeat") {
                flags.repeat = static_cast<int>(number);
            } else {
                flags.host.hostileSeed = number;
            }
        } else if (argument == "--host-pending-seconds") {
            if (!value(i, argument, given)) {
                return false;
            }
            double seconds = -1;
            const auto [end, failure] = std::from_chars(given.data(), given.data() + given.size(), seconds);
            // Written as !(seconds >= 0.0) so that "nan", which from_chars can read, is refused as
            // well; "inf" fails the upper bound.
            if (failure != std::errc() || end != given.data() + given.size() || !(seconds >= 0.0)
                || seconds > 86400.0) {
                error = "--host-pending-seconds needs a number of seconds from 0 to 86400";
                return false;
            }
            flags.host.pendingSeconds = seconds;
        } else {
            rest.push_back(argument);
        }
    }
    // Reached only on success. After an error arguments is unchanged, while flags may already hold
    // what was read before the bad flag.
    arguments = std::move(rest);
    return true;
}

} // namespace tarvo
