#pragma once

// Faults LocalHost can be told to make (--host-faults), so the game is tried against a host that
// is slow, repeats or reorders its events, loses some, builds snapshots at awkward moments, fails
// cloud writes, changes account or does not start. Chances are drawn from the host's own
// generator, seeded from --seed, so a run repeats.

#include <optional>
#include <string_view>

namespace tarvo {

struct HostFaults {
    // Every event waits this long on the channel before it is delivered.
    int delayMs = 0;
    double duplicate = 0.0;
    double reorder = 0.0;
    // Never BootstrapReady (and never the player's own exit request).
    double drop = 0.0;
    // The snapshot of a cloud save is built inside the game's call, not later on the channel.
    double inlineSnapshot = 0.0;
    // The first N cloud writes fail.
    int saveFail = 0;
    // Another account signs in this many seconds after the session opened.
    std::optional<double> switchAccountSeconds;
    bool initFail = false;

    // "delay=30,duplicate=0.5,...,init-fail". ArgumentError naming the item for an unknown fault
    // or a value out of range (chances 0 to 1, counts and times not negative).
    [[nodiscard]] static HostFaults Parse(std::string_view list);
};

} // namespace tarvo
