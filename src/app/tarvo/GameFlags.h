#pragma once

// The game's own command-line flags, taken out of the arguments before the front end reads the
// rest: --autoplay (the bot plays), --levels N (how many), --account NAME (the local profile),
// --play (press play once the home view is up), --demo (the renderer's check scene instead of the
// game).

#include <string>
#include <vector>

namespace tarvo {

struct GameFlags {
    bool autoplay = false;
    bool play = false;
    bool demo = false;
    int levels = 1;
    std::string account = "local-player";

    // Removes the game's flags from arguments (argv[0] stays); false with a message in error
    // for a flag without its value or a bad number.
    [[nodiscard]] static bool Extract(std::vector<std::string>& arguments, GameFlags& flags, std::string& error);
};

} // namespace tarvo
