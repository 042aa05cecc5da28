/*
 * Prepares the online session from the command line. Extract fills the session's flags, and
 * Install merges them with the game's and the store's flags into the local host's options. Install
 * starts no session itself: it leaves a host factory in the bridge registry, callbacks in the
 * bootstrap and a start-up hook in the game manager, and these do the work later. Several of the
 * callbacks hold a plain pointer to the engine, so the engine must outlive their last call.
 */
#include "app/tarvo/OnlineSession.h"

#include "app/tarvo/GameFlags.h"
#include "app/tarvo/StoreFlags.h"
#include "app/tarvo/StoreScript.h"
#include "bot/SignOutWatch.h"
#include "platform/Errors.h"
#include "platform/engine/Engine.h"
#include "profile/LegacyAccountArchive.h"
#include "profile/PlayerData.h"
#include "services/AccountServices.h"
#include "services/TarvoBootstrap.h"
#include "services/host/LocalHost.h"
#include "services/host/LocalHostStoreCommerce.h"
#include "services/sdk/HostBridgeRegistry.h"
#include "services/sdk/NorvexSdk.h"
#include "services/ui/DynamicStorePanel.h"
#include "session/GameManager.h"
#include "session/HomeContent.h"
#include "ui/feedback/GameFeedback.h"
#include "ui/settings/SettingView.h"

#include <spawn.h>
#include <unistd.h>

#include <charconv>
#include <iostream>
#include <mutex>

namespace tarvo {

using TarvoIntegration::TarvoBootstrap;

namespace {

// Keeps lines whole when Print is called from more than one thread.
std::mutex printLock;

void Print(const std::string& line)
{
    const std::lock_guard<std::mutex> guard(printLock);
    // endl flushes, so a line is out even if the process ends soon after.
    std::cout << line << std::endl;
}

// The album's and the milestones' counters an older build may have kept. A content file that
// cannot be read raises, so the import waits for a build that can read it.
std::vector<std::string> CollectibleKeys(platform::Assets& assets)
{
    // Loaded afresh on each call, which happens only when the bootstrap asks for the keys.
    const HomeContent content = HomeContent::Load(assets);
    std::vector<int> stamps;
    std::vector<int> items;
    std::vector<int> milestones;
    for (const StampData& stamp : content.stamps) {
        stamps.push_back(stamp.stampID);
    }
    for (const AlbumItem& item : content.items) {
        items.push_back(item.cellID);
    }
    for (const MileStoneItem& milestone : content.milestones) {
        milestones.push_back(milestone.mileStoneID);
    }
    // All three lists are vectors of int, so swapping two of them would still compile; keep the
    // order stamps, items, milestones.
    return TarvoIntegration::LegacyAccountArchive::CollectibleKeys(stamps, items, milestones);
}

} // namespace

std::string SessionFlags::HelpText()
{
    return "Online session:\n"
           "  --trace-session             print the session's and the host's steps\n"
           "  --until open|blocked        quit once the session is open (0) or blocked (3)\n"
           "  --terms accept|decline      the answer tapped on the host's terms screen\n"
           "  --config-dir DIR            read the configuration files from DIR\n"
           "  --host-dir DIR              the local host's state folder (default <data>/LocalHost)\n"
           "  --host-faults LIST          host faults: delay=MS,duplicate=P,reorder=P,drop=P,inline=P,\n"
           "                              save-fail=N,switch-account=S,init-fail\n";
}

// As with the game's flags, the arguments are replaced only on success, while flags may be partly
// filled after a failure.
bool SessionFlags::Extract(std::vector<std::string>& arguments, SessionFlags& flags, std::string& error)
{
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (i == 0) {
            rest.push_back(argument);
            continue;
        }
        if (argument == "--trace-session") {
            flags.trace = true;
            continue;
        }
        const bool valued = argument == "--until" || argument == "--terms" || argument == "--config-dir"
            || argument == "--host-dir" || argument == "--host-faults";
        // Only a look ahead: --seed is not among the valued options, so both it and its number go
        // on to rest for the next reader.
        if (argument == "--seed" && i + 1 < arguments.size()) {
            const std::string& value = arguments[i + 1];
            std::from_chars(value.data(), value.data() + value.size(), flags.seed);
        }
        if (!valued) {
            rest.push_back(argument);
            continue;
        }
        if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
            error = argument + " needs a value";
            return false;
        }
        const std::string& value = arguments[++i];
        if (argument == "--until") {
            if (value != "open" && value != "blocked") {
                error = "--until takes open or blocked";
                return false;
            }
            flags.until = value;
        } else if (argument == "--terms") {
            if (value != "accept" && value != "decline") {
                error = "--terms takes accept or decline";
                return false;
            }
            flags.terms = value;
        } else if (argument == "--config-dir") {
            flags.configDir = value;
        } else if (argument == "--host-dir") {
            flags.hostDir = value;
        } else {
            // Parse reports a bad list by throwing; the catch turns that into the false and
            // message that callers of Extract expect.
            try {
                flags.faults = HostFaults::Parse(value);
            } catch (const platform::Error& bad) {
                error = std::string("--host-faults: ") + bad.what();
                return false;
            }
        }
    }
    arguments = std::move(rest);
    return true;
}

// Clears state kept in statics, which no scene's end would reset.
void OnlineSession::ColdStart()
{
    TarvoIntegration::AccountServices::ColdStart();
    TarvoIntegration::PlayerData::ResetStatics();
}

// Fills the host's options first and registers them last, because the factory takes a copy: a
// field set after the registration would not reach the host.
void OnlineSession::Install(
    platform::Engine& engine, const SessionFlags& session, const GameFlags& game, const StoreFlags& store)
{
    LocalHostOptions host;
    host.hostDir
        = session.hostDir.empty() ? (engine.GetApp().DataPath() / "LocalHost").string() : session.hostDir;
    if (game.accountGiven) {
        host.account = game.account;
    }
    // An explicit --terms goes first, so --autoplay with --terms decline still declines. With
    // neither a choice nor an unattended run, the option keeps its default.
    if (session.terms) {
        host.terms
            = *session.terms == "accept" ? LocalHostOptions::Terms::Accept : LocalHostOptions::Terms::Decline;
    } else if (game.autoplay || game.play || game.screen || store.Scripted()) {
        // The bot, --play, --screen and scripted store taps accept like a player, so their runs
        // keep working unattended.
        host.terms = LocalHostOptions::Terms::Accept;
    }
    host.faults = session.faults;
    host.seed = session.seed;
    if (session.trace) {
        host.trace = Print;
    }
    host.engine = &engine;
    // A copy, since the store flags are const and missing paths are filled in below from the
    // assets folder.
    LocalHostStoreOptions commerce = store.host;
    const std::filesystem::path content = engine.GetAssets().Root() / "local_host";
    if (commerce.catalogPath.empty()) {
        commerce.catalogPath = (content / "catalog.json").string();
    }
    if (commerce.giftCodesPath.empty()) {
        commerce.giftCodesPath = (content / "gift_codes.json").string();
    }
    // A window shows the sandbox payment sheet; headless and offscreen runs pay without one.
    host.commerce
        = LocalHostStoreCommerce::Factory(commerce, Print, store.relaunch.empty() ? nullptr : &engine);
    // Without a relaunch command the restart callback is left unset.
    if (!store.relaunch.empty()) {
        platform::Engine* const window = &engine;
        // The command is captured by value because the callback can run long after the caller's
        // flags are gone.
        host.restart = [window, command = store.relaunch] {
            // Holds borrowed pointers into command, which stay valid through the spawn.
            // posix_spawn wants non-const char pointers, hence the cast, and a null pointer to end
            // the list.
            std::vector<char*> argv;
            for (const std::string& argument : command) {
                argv.push_back(
                    const_cast<char*>(argument.c_str())); // NOLINT(cppcoreguidelines-pro-type-const-cast)
            }
            argv.push_back(nullptr);
            pid_t child = 0;
            // On Linux this path names the running executable itself, so the restart does not
            // depend on the working directory or the program name. posix_spawn returns an error
            // number, with zero for success, and the child inherits this environment.
            if (::posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0) {
                return false;
            }
            // Noted only after the child has started, so a failed spawn is not recorded as a
            // restart.
            SignOutWatch::NoteRestart(true);
            // A scripted run reports the restart before it quits; otherwise this process ends now.
            if (window->FindComponent<StoreScript>(true) == nullptr && !SignOutWatch::AnyArmed()) {
                window->GetApp().Quit(0);
            }
            return true;
        };
    }
    // Each call of the factory builds a new LocalHost from its own copy of the options.
    NorvexSDK::HostBridgeRegistry::Register(
        std::string(NorvexSDK::NorvexSdk::BridgeClass), [host] { return std::make_unique<LocalHost>(host); });

    platform::Engine* const running = &engine;
    // Copied so that the callbacks below do not refer to the caller's flags.
    const std::optional<std::string> until = session.until;
    TarvoBootstrap::SetHooks(TarvoBootstrap::Hooks{
        .notify = [](std::string_view text) { GameFeedback::Enqueue(text); },
        .hideAll = [] { GameFeedback::HideAll(); },
        .dialog
        = [](std::string_view title, std::string_view text) { GameFeedback::Dialog(title, text, {}); },
        .links =
            [](const TarvoBootstrap::Links& links) {
                // The links are passed by position, so their order here has to match what SetLinks
                // takes.
                SettingView::SetLinks(
                    {links.androidGameUrl, links.termUrl, links.privacyUrl, links.contactUrl});
            },
        .collectibleKeys = [running] { return CollectibleKeys(running->GetAssets()); },
        .storePanelOpen = [] { return TarvoIntegration::DynamicStorePanel::IsOpen(); },
        .trace = session.trace ? std::function<void(const std::string&)>(Print) : nullptr,
        .opened =
            [running, until] {
                // With --until blocked, an open session does not end the run.
                if (until == "open") {
                    running->GetApp().Quit(0);
                }
            },
        .blocked =
            [running, until](std::string_view /*text*/) {
                // Either value of --until ends the run here: a run waiting for open would
                // otherwise wait on after being blocked. The exit code 3 tells the two outcomes
                // apart.
                if (until) {
                    running->GetApp().Quit(3);
                }
            },
        .configDir = session.configDir,
    });
    // Begin runs when the game manager calls this hook, by which time the host factory and the
    // bootstrap's hooks are in place.
    GameManager::SetStartupHook([](GameManager& manager) { TarvoBootstrap::Begin(manager); });
}

void OnlineSession::Shutdown()
{
    // The SDK is reset while its bridge is still registered; the factory, with its copy of the
    // options, goes afterwards.
    NorvexSDK::NorvexSdk::ResetForColdStart();
    NorvexSDK::HostBridgeRegistry::Unregister(NorvexSDK::NorvexSdk::BridgeClass);
}

} // namespace tarvo
