#pragma once

// The game's own command-line flags, taken out of the arguments before the front end reads the
// rest: --autoplay (the bot plays), --levels N (how many), --account NAME (the local profile),
// --play (press play once the home view is up), --demo (the renderer's check scene instead of the
// game), --board N (content authors: level N's board alone in its shelf scene), and for the bot
// --pace S, --no-boosters, --stats and --collect; --screen NAME (go to a screen, for a look at it);
// --record FILE, --record-dir DIR and --replay FILE; --hint-at S (a hint that many seconds into
// the level, for a look at its flight).

#include <optional>
#include <string>
#include <vector>

namespace tarvo {

struct GameFlags {
    bool autoplay = false;
    bool play = false;
    bool demo = false;
    int levels = 1;
    // The bot: game seconds between moves, whether it may press boosters, a stats line per level.
    double pace = 0.0;
    bool boosters = true;
    bool stats = false;
    // The bot takes everything the home screen holds (needs --autoplay; allows --levels 0).
    bool collect = false;
    bool keepSpin = false;
    // Go to this screen as a player would and stay there (home, stamps, album-0, ...).
    std::optional<std::string> screen;
    // Controls of that screen to tap, in order, once it is up (--press OP, repeatable).
    std::vector<std::string> presses;
    // Recordings: every input event of the run, one file per level of the bot's run, or one to
    // play back.
    std::string record;
    std::string recordDir;
    std::string replay;
    std::optional<int> board;
    // A hint this many game seconds into the level, for a look at its flight.
    std::optional<double> hintAt;
    std::string account = "local-player";
    // --account was given (else the online host picks its last account).
    bool accountGiven = false;

    // Removes the game's flags from arguments (argv[0] stays); false with a message in error
    // for a flag without its value or a bad number.
    // The game's flags as --help lists them, under the front end's own.
    [[nodiscard]] static std::string HelpText();

    [[nodiscard]] static bool Extract(
        std::vector<std::string>& arguments, GameFlags& flags, std::string& error);
};

} // namespace tarvo
