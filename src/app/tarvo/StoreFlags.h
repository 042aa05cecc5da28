#pragma once

// The flags of scripted store runs and of LocalHost's store side, taken out of the arguments
// before the front end reads the rest:
//   --store, --buy PRODUCT, --redeem CODE, --sign-out, --settle   actions, in the order given
//   --repeat K                                                    the whole list K times
//   --host-catalog FILE, --host-gift-codes FILE                   LocalHost's content files
//   --host-pay approve|cancel|pending|fail|refuse, --host-pending-seconds S,
//   --host-drop-acks, --host-hostile SEED                         how LocalHost answers

#include <string>
#include <vector>

#include "services/host/LocalHostStore.h"

namespace tarvo {

struct StoreAction {
    enum class Kind { Store, Buy, Redeem, SignOut, Settle };
    Kind kind = Kind::Store;
    std::string value;

    // The action as given: "store", "buy coins_500".
    [[nodiscard]] std::string Text() const;
};

struct StoreFlags {
    std::vector<StoreAction> actions;
    int repeat = 1;
    LocalHostStoreOptions host;

    // How the game is started again after a sign-out in a window: the program's own arguments
    // without the scripted actions (which belong to this run). Empty: no window, no restart.
    std::vector<std::string> relaunch;

    [[nodiscard]] bool Scripted() const noexcept { return !actions.empty(); }
    // Fills relaunch from the whole command line when it opens a window.
    void NoteCommandLine(const std::vector<std::string>& arguments);

    [[nodiscard]] static std::string HelpText();
    // Removes these flags from arguments (argv[0] stays); false with the reason in error for a
    // flag without its value or with a bad one.
    [[nodiscard]] static bool Extract(
        std::vector<std::string>& arguments, StoreFlags& flags, std::string& error);
};

} // namespace tarvo
