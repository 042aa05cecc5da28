/*
 * Takes the game's own options out of the command line and leaves the others for the next reader.
 * Extract goes through the arguments once, writing known options into the caller's flags and
 * collecting the rest, and then checks the options against each other. On failure it returns false
 * with a message and leaves the arguments as they were, though flags may already hold values read
 * before the error.
 */
#include "app/tarvo/GameFlags.h"

#include "bot/ScreenTour.h"

#include <charconv>

namespace tarvo {

// The screen names come from ScreenTour, which Extract also asks, so the help and the check draw
// on one source.
std::string GameFlags::HelpText()
{
    return "Game:\n"
           "  --account NAME              the local account to play as (default local-player)\n"
           "  --play                      press play once the home screen is up\n"
           "  --autoplay                  a bot plays through the real input path\n"
           "  --levels N                  how many levels the bot plays (default 1; 0 with --collect)\n"
           "  --collect                   the bot also takes everything the home screen holds\n"
           "  --keep-spin                 the bot closes the lucky wheel without spinning it\n"
           "  --press OP                  with --screen: tap that screen's control for OP (repeatable)\n"
           "  --screen NAME               go to a screen as a player would: "
        + ScreenTour::Names()
        + "\n"
          "  --pace S                    the bot waits S game seconds after each move (default 0)\n"
          "  --no-boosters               the bot never presses a booster\n"
          "  --stats                     the bot prints a stats line after each level\n"
          "  --record FILE               write every input event of the run to FILE\n"
          "  --record-dir DIR            the bot writes a recording per level into DIR\n"
          "  --replay FILE               play a recording back (from the same start)\n"
          "  --board N                   level N's board alone in its shelf scene (with --seed)\n"
          "  --hint-at S                 a hint S game seconds into the level (with --play or --board),\n"
          "                              whatever the level's lock or stock: a look at its flight\n"
          "  --demo                      the renderer's check scene instead of the game\n";
}

// When an option is repeated the last value wins, except for --press, whose values are appended in
// order.
bool GameFlags::Extract(std::vector<std::string>& arguments, GameFlags& flags, std::string& error)
{
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // The test on i, repeated in each branch, sends the program name to rest even if it
        // happens to read like an option.
        if (i > 0 && argument == "--autoplay") {
            flags.autoplay = true;
        } else if (i > 0 && argument == "--play") {
            flags.play = true;
        } else if (i > 0 && argument == "--demo") {
            flags.demo = true;
        } else if (i > 0 && argument == "--no-boosters") {
            flags.boosters = false;
        } else if (i > 0 && argument == "--collect") {
            flags.collect = true;
        } else if (i > 0 && argument == "--keep-spin") {
            flags.keepSpin = true;
        } else if (i > 0 && argument == "--press") {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                error = "--press needs an operation";
                return false;
            }
            // Stepping i past the value keeps the loop from reading it as an option. A value may
            // therefore begin with dashes: after --press, the word --play is stored as an
            // operation and does not set play.
            flags.presses.push_back(arguments[++i]);
        } else if (i > 0 && argument == "--screen") {
            if (i + 1 >= arguments.size()) {
                error = "--screen needs a value";
                return false;
            }
            flags.screen = arguments[++i];
            // Checked here so that a mistyped name stops the run at once, with the valid names in
            // the message.
            if (!ScreenTour::Known(*flags.screen)) {
                error = "--screen: unknown screen " + *flags.screen
                    + "; the screens are: " + ScreenTour::Names();
                return false;
            }
        } else if (i > 0 && argument == "--stats") {
            flags.stats = true;
        } else if (i > 0 && (argument == "--pace" || argument == "--hint-at")) {
            if (i + 1 >= arguments.size()) {
                error = argument + " needs a value";
                return false;
            }
            const std::string& value = arguments[++i];
            double seconds = -1.0;
            const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), seconds);
            // The whole text must be a number: for 2.5s the parser stops at the s and the value is
            // refused. The negated comparison also turns away NaN, which a plain test for below
            // zero would let through, and the upper limit catches infinity. hintAt is written only
            // after this test, so a refused value does not switch the hint on.
            if (failure != std::errc() || end != value.data() + value.size() || !(seconds >= 0.0)
                || seconds > 3600.0) {
                error = argument + " needs a number of seconds from 0 to 3600";
                return false;
            }
            (argument == "--pace" ? flags.pace : flags.hintAt.emplace()) = seconds;
        } else if (i > 0
            && (argument == "--record" || argument == "--record-dir" || argument == "--replay")) {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                error = argument + " needs a file name";
                return false;
            }
            // One branch serves three options; the assignment below picks the field by the
            // option's name, with recordDir as the last case.
            const std::string& value = arguments[++i];
            (argument == "--record"          ? flags.record
                    : argument == "--replay" ? flags.replay
                                             : flags.recordDir)
                = value;
        } else if (i > 0 && (argument == "--levels" || argument == "--account" || argument == "--board")) {
            if (i + 1 >= arguments.size()) {
                error = argument + " needs a value";
                return false;
            }
            const std::string& value = arguments[++i];
            // Handled before the number parsing, since a name need not be numeric; the continue
            // skips the rest of the branch.
            if (argument == "--account") {
                if (value.empty()) {
                    error = "--account needs a name";
                    return false;
                }
                flags.account = value;
                // Recorded apart from the name, because giving the default name explicitly would
                // otherwise look the same as leaving the option out.
                flags.accountGiven = true;
                continue;
            }
            int number = 0;
            const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), number);
            // Zero is let through for --levels but not for --board. Whether zero levels make sense
            // depends on --collect, which may come later on the line, so that is settled after the
            // loop.
            const int lowest = argument == "--levels" ? 0 : 1;
            // Trailing characters, as in 3x, and numbers too large for an int are refused along
            // with those below the limit.
            if (failure != std::errc() || end != value.data() + value.size() || number < lowest) {
                error = argument + (lowest == 0 ? " needs a whole number" : " needs a positive whole number");
                return false;
            }
            if (argument == "--board") {
                flags.board = number;
            } else {
                flags.levels = number;
            }
        } else {
            rest.push_back(argument);
        }
    }
    // These checks wait until the whole line has been read, so the order of options does not
    // matter: --press before --screen is fine.
    if (!flags.presses.empty() && !flags.screen) {
        error = "--press needs --screen";
        return false;
    }
    if (flags.keepSpin && !flags.autoplay) {
        error = "--keep-spin needs --autoplay";
        return false;
    }
    if (flags.collect && !flags.autoplay) {
        error = "--collect needs --autoplay";
        return false;
    }
    // collect has already been shown to need autoplay, so zero levels in effect require both
    // options.
    if (flags.levels == 0 && !flags.collect) {
        error = "--levels 0 needs --collect";
        return false;
    }
    if (flags.screen && (flags.autoplay || flags.play)) {
        error = "--screen goes to a screen on its own; leave out --autoplay and --play";
        return false;
    }
    // Replaced only once everything has passed. The program name is still first, followed by the
    // unclaimed arguments in their old order.
    arguments = std::move(rest);
    return true;
}

} // namespace tarvo
