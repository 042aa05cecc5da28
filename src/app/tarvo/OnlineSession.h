#pragma once

// The online session of the desktop game: LocalHost registered as the SDK's host bridge with the
// command line's options, the session bootstrap's hooks (toasts, dialogs, the trace, quitting at
// --until) and the game manager's start-up hook that begins the bootstrap. Its own flags:
//   --trace-session      print "session: ..." and "host: ..." lines
//   --until open|blocked quit once the session is open (exit 0, `open` only) or blocked (exit 3)
//   --terms accept|decline  the answer tapped on the host's terms screen
//   --config-dir DIR     read the two configuration files from DIR instead of the assets
//   --host-dir DIR       LocalHost's state folder (default <data>/LocalHost)
//   --host-faults LIST   faults LocalHost makes (delay=MS,duplicate=P,...; see HostFaults)

#include "services/host/HostFaults.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Engine;
}

namespace tarvo {

struct GameFlags;
struct StoreFlags;

struct SessionFlags {
    bool trace = false;
    std::optional<std::string> until;
    std::optional<std::string> terms;
    std::string configDir;
    std::string hostDir;
    HostFaults faults;
    std::uint64_t seed = 0;

    [[nodiscard]] static std::string HelpText();
    // Removes these flags from arguments (reading --seed without removing it); false with the
    // reason in error for a missing or bad value.
    [[nodiscard]] static bool Extract(
        std::vector<std::string>& arguments, SessionFlags& flags, std::string& error);
};

class OnlineSession {
public:
    OnlineSession() = delete;

    // Once per process, before the first scene.
    static void ColdStart();
    // In the scene setup: the host, the bootstrap's hooks and the start-up hook.
    static void Install(platform::Engine& engine, const SessionFlags& session, const GameFlags& game,
        const StoreFlags& store);
    // After the loop: the host goes before the process does.
    static void Shutdown();
};

} // namespace tarvo
