/*
 * Plays the game's host service inside the game's own process: sign-in with terms, a cloud copy
 * kept in files, events, and purchases passed to an optional commerce module. LocalHost's methods
 * mostly queue work on the channel or go to State, which queued tasks share. Boot leads to Open at
 * once or after Answer; Open settles local and cloud data, then announces BootstrapReady, from
 * which point save requests count. Saves are numbered and end in Upload. Queued work starts
 * running once initialize has started the channel.
 */
#include "services/host/LocalHost.h"

#include "platform/Errors.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Ref.h"
#include "services/host/HostChannel.h"
#include "services/host/HostStateFolder.h"
#include "services/host/LocalHostScreens.h"

#include <algorithm>
#include <mutex>
#include <random>
#include <utility>

namespace tarvo {

using NorvexSDK::IHostEventListener;
using NorvexSDK::IHostSnapshotProvider;
using NorvexSDK::IHostStoreCatalogCallback;

namespace {

constexpr const char* HostFile = "host.json";
constexpr const char* StoreUnavailableJson
    = R"({"httpStatus":503,"code":-1,"message":"store unavailable","data":{},"error_code":"STORE_UNAVAILABLE"})";

std::string CloudFile(const std::string& account)
{
    return HostStateFolder::AccountFolder(account) + "/cloud.json";
}

// The profile revision a snapshot carries, for the trace; -1 when it has none.
long long RevisionOf(const std::string& snapshot)
{
    // Text that does not parse and a revision that is not an integer also end at -1. The number is
    // only traced; no save or restore decision rests on it.
    try {
        const platform::JsonReadResult read = platform::ReadJson(snapshot);
        const auto found = read.value.find("revision");
        if (read.value.is_object() && found != read.value.end() && found->is_number_integer()) {
            return found->get<long long>();
        }
    } catch (const platform::Error&) {
    }
    return -1;
}

} // namespace

// Emit and the save methods put shared_from_this() into queued tasks, so this object can outlive
// LocalHost until the last such task is gone. The main thread and the channel thread both work on
// it; lock is held for short copies and changes and let go before the listener, provider, channel
// or folder is called.
struct LocalHost::State : std::enable_shared_from_this<LocalHost::State> {
    explicit State(LocalHostOptions given)
        : options(std::move(given))
        , folder(options.hostDir)
        , saveFailLeft(options.faults.saveFail)
        , rng(options.seed ^ 0x6c6f63616c686f73ULL)
        , mailbox(std::make_shared<HostMailbox>())
    {
    }

    // Stays first: members are initialised in the order they are declared, and folder,
    // saveFailLeft and rng are set up from it.
    LocalHostOptions options;
    HostStateFolder folder;
    HostChannel channel;

    // Guards everything below that both the main thread and the channel touch.
    mutable std::mutex lock;
    // Held for one whole upload; never while waiting for the main thread.
    std::mutex uploadLock;
    std::shared_ptr<IHostEventListener> listener;
    std::shared_ptr<IHostSnapshotProvider> provider;
    std::optional<std::string> account;
    std::optional<std::string> termsFor;
    bool readySent = false;
    bool started = false;
    bool stopped = false;
    // Cloud saves: each request raises requested; a write of a snapshot built after request n
    // sets saved to n. Dirty while saved < requested.
    std::uint64_t requested = 0;
    std::uint64_t saved = 0;
    bool saveScheduled = false;
    int saveFailLeft = 0;
    // The text last written to the cloud copy or restored from it; Upload compares with it to
    // avoid writing the same text again.
    std::optional<std::string> lastUploaded;
    std::mt19937_64 rng;
    // Holds at most one event, as name and payload, for the reorder fault.
    std::optional<std::pair<std::string, std::string>> heldBack;

    std::shared_ptr<HostMailbox> mailbox;
    // Declared before commerce, which is built from it, so that commerce is destroyed first.
    std::unique_ptr<LocalHostContext> context;
    std::unique_ptr<LocalHostCommerce> commerce;
    platform::Ref<platform::Node> screens; // main thread

    void Trace(const std::string& line) const
    {
        if (options.trace) {
            options.trace(line);
        }
    }

    bool Chance(double p)
    {
        // A fault that is off takes no number from the generator, so it does not shift the draws
        // of the others. Draws lie in [0, 1), so a chance of 1 hits.
        if (p <= 0.0) {
            return false;
        }
        // Both threads draw: the channel for events, the main thread for inline snapshots.
        const std::lock_guard<std::mutex> guard(lock);
        return std::uniform_real_distribution<double>(0.0, 1.0)(rng) < p;
    }

    std::optional<std::string> Account() const
    {
        const std::lock_guard<std::mutex> guard(lock);
        return account;
    }

    std::shared_ptr<IHostSnapshotProvider> Provider() const
    {
        const std::lock_guard<std::mutex> guard(lock);
        return provider;
    }

    // Events

    void Emit(std::string name, std::string payload)
    {
        // Delivery is a task of its own, so an event emitted from a running channel task reaches
        // the listener after that task has returned.
        channel.Post([self = shared_from_this(), name = std::move(name), payload = std::move(payload)] {
            self->DeliverWithFaults(name, payload);
        });
    }

    void Deliver(const std::string& name, const std::string& payload) const
    {
        std::shared_ptr<IHostEventListener> target;
        {
            // Only the pointer is copied under the lock. The listener may call back into host
            // methods that take the same lock, which is not recursive, so calling it with the lock
            // held would hang.
            const std::lock_guard<std::mutex> guard(lock);
            target = listener;
        }
        if (target) {
            target->onEvent(name, payload);
        }
    }

    // On the channel thread.
    void DeliverWithFaults(const std::string& name, const std::string& payload)
    {
        // Drop, delay, reorder and duplicate are tried in this order. With reorder=1 and events A
        // and B close together, A is held back, B finds it, goes out first, and A follows. An
        // event that finds another one waiting is not held back itself.
        const HostFaults& faults = options.faults;
        // Protection covers dropping alone; these two events can still be delayed, reordered or
        // repeated.
        const bool protectedEvent = name == "BootstrapReady" || name == "BootstrapExitRequested";
        if (!protectedEvent && Chance(faults.drop)) {
            platform::Log::Info("[LocalHost] fault: dropped {}", name);
            return;
        }
        // The sleep blocks the channel, so delays add up: with delay=30, three events queued
        // together arrive after about 30, 60 and 90 ms. When the channel stops meanwhile the event
        // is given up.
        if (faults.delayMs > 0 && !channel.Sleep(std::chrono::milliseconds(faults.delayMs))) {
            return;
        }
        std::optional<std::pair<std::string, std::string>> earlier;
        {
            const std::lock_guard<std::mutex> guard(lock);
            earlier = std::move(heldBack);
            // A moved-from optional still counts as holding a value, so without the reset the same
            // slot would be taken for a waiting event again.
            heldBack.reset();
        }
        if (!earlier && Chance(faults.reorder)) {
            // Held back until after the next event, or a moment later when none comes.
            {
                const std::lock_guard<std::mutex> guard(lock);
                heldBack = std::make_pair(name, payload);
            }
            channel.Post(
                [self = shared_from_this()] { self->ReleaseHeldBack(); }, std::chrono::milliseconds(50));
            return;
        }
        Deliver(name, payload);
        if (Chance(faults.duplicate)) {
            Deliver(name, payload);
        }
        if (earlier) {
            Deliver(earlier->first, earlier->second);
        }
    }

    void ReleaseHeldBack()
    {
        // Empty when a later event has already taken the held one along. The timer is not tied to
        // a certain event: if A is held at 0 ms, B takes it at 10 and C is held at 20, A's timer
        // releases C at 50.
        std::optional<std::pair<std::string, std::string>> earlier;
        {
            const std::lock_guard<std::mutex> guard(lock);
            earlier = std::move(heldBack);
            heldBack.reset();
        }
        if (earlier) {
            Deliver(earlier->first, earlier->second);
        }
    }

    // Host file: the last account and the accounts that accepted the terms (by hash).

    platform::Json HostData() { return folder.Read(HostFile).value_or(platform::Json::object()); }

    bool TermsAccepted(const std::string& name)
    {
        const platform::Json data = HostData();
        const auto found = data.find("termsAccepted");
        if (found == data.end() || !found->is_array()) {
            return false;
        }
        // Must be the same hashed form that Remember stores, since the entries are compared as
        // text.
        const std::string key = HostStateFolder::AccountFolder(name);
        return std::any_of(found->begin(), found->end(), [&key](const platform::Json& entry) {
            return entry.is_string() && entry.get<std::string>() == key;
        });
    }

    void Remember(const std::string& name, bool accepted)
    {
        // The whole object is read, changed and written back, so the accepted terms survive when
        // only the last account changes. Both callers run on the channel, so two such rounds
        // cannot overlap and lose an entry.
        platform::Json data = HostData();
        data["lastAccount"] = name;
        if (accepted) {
            if (!data.contains("termsAccepted") || !data["termsAccepted"].is_array()) {
                data["termsAccepted"] = platform::Json::array();
            }
            data["termsAccepted"].push_back(HostStateFolder::AccountFolder(name));
        }
        // A failed write does not stop the sign-in. An acceptance that was not stored is asked for
        // again at a later start.
        try {
            folder.Write(HostFile, data);
        } catch (const platform::Error& error) {
            platform::Log::Warning("[LocalHost] host state not saved: {}", error.what());
        }
    }

    // Sign-in and terms, on the channel thread.

    void Boot()
    {
        // The account from the options wins, then the last one from the host file, then
        // DefaultAccount. An empty or non-string lastAccount counts as missing.
        std::string name = options.account.value_or("");
        if (name.empty()) {
            const platform::Json data = HostData();
            const auto last = data.find("lastAccount");
            name = last != data.end() && last->is_string() && !last->get<std::string>().empty()
                ? last->get<std::string>()
                : std::string(DefaultAccount);
        }
        {
            const std::lock_guard<std::mutex> guard(lock);
            account = name;
        }
        // Both events are only queued, because Boot itself occupies the channel. They are
        // delivered after it returns, which for an account with accepted terms is after Open has
        // settled the cloud copy.
        Emit("BootstrapProgress", R"({"step":"signed_in"})");
        Emit("LoginStateChanged", R"({"signedIn":true})");
        if (TermsAccepted(name)) {
            // Only the last account is updated; passing true would add a second entry for terms
            // already on record.
            Remember(name, false);
            Open(name);
            return;
        }
        {
            const std::lock_guard<std::mutex> guard(lock);
            // Sign-in pauses here: Boot returns without calling Open, and this name is what a
            // later Answer picks up to go on.
            termsFor = name;
        }
        Emit("TermsRequired", "{}");
        mailbox->Post({name});
        Trace("host: terms shown " + name);
    }

    void Answer(bool accepted)
    {
        std::optional<std::string> name;
        {
            const std::lock_guard<std::mutex> guard(lock);
            // Taking the name out makes the first answer count. A second click, or an acceptance
            // when no terms are open, finds nothing and returns.
            name = std::move(termsFor);
            termsFor.reset();
        }
        if (!name) {
            return;
        }
        mailbox->Post({std::nullopt});
        if (!accepted) {
            Trace("host: terms declined " + *name);
            // Nothing is remembered and Open is not run, so the next Boot for this account asks
            // again.
            Emit("BootstrapExitRequested", R"({"reason":"terms_declined"})");
            return;
        }
        Trace("host: terms accepted " + *name);
        Remember(*name, true);
        Open(*name);
    }

    void Open(const std::string& name)
    {
        // Has to come before BootstrapReady, so that the game begins with the settled state and
        // not with one that is replaced under it.
        Reconcile(name);
        {
            const std::lock_guard<std::mutex> guard(lock);
            // Raised before the event is queued, so a save the listener requests in reply is not
            // turned away by RequestSave.
            readySent = true;
        }
        Emit("BootstrapReady", "{}");
        if (options.faults.switchAccountSeconds) {
            // Fractions of a second are kept down to whole milliseconds: 1.5 becomes 1500.
            const auto delay = std::chrono::milliseconds(
                static_cast<long long>(*options.faults.switchAccountSeconds * 1000.0));
            channel.Post([self = shared_from_this(), name] { self->SwitchAccount(name); }, delay);
        }
    }

    void SwitchAccount(const std::string& from)
    {
        // Account "player" becomes "player-2". The name is changed before the event is queued, so
        // a listener that asks for the user id in reply gets the new one. Open and Reconcile are
        // not run for it.
        const std::string other = from + "-2";
        {
            const std::lock_guard<std::mutex> guard(lock);
            account = other;
        }
        platform::Log::Info("[LocalHost] fault: switched account");
        Emit("LoginStateChanged", R"({"signedIn":true})");
    }

    // Cloud copy.

    struct CloudCopy {
        long long revision = -1;
        std::string snapshot;
    };

    std::optional<CloudCopy> ReadCloud(const std::string& name)
    {
        // A missing file, a damaged one and one without a snapshot string all come back as none.
        // The snapshot is returned as stored; Reconcile migrates it before use.
        const std::optional<platform::Json> stored = folder.Read(CloudFile(name));
        if (!stored) {
            return std::nullopt;
        }
        const auto snapshot = stored->find("snapshot");
        if (snapshot == stored->end() || !snapshot->is_string()) {
            return std::nullopt;
        }
        return CloudCopy{RevisionOf(snapshot->get<std::string>()), snapshot->get<std::string>()};
    }

    // Before "BootstrapReady": a recovering store takes the cloud copy, a local state without
    // persistable data takes it if nothing changed meanwhile, else a differing local state goes
    // up. On the channel thread; every provider call waits for the main thread.
    void Reconcile(const std::string& name)
    {
        const std::shared_ptr<IHostSnapshotProvider> snapshots = Provider();
        if (!snapshots) {
            return;
        }
        try {
            // Read before the wait below begins, so a Stop during this file access still joins the
            // thread.
            const std::optional<CloudCopy> cloud = ReadCloud(name);
            // Stays in force to the end of the function. It tells Stop, called on the main thread,
            // to let this thread go instead of joining it while a provider call waits for that
            // same main thread. It raises when stopping has begun, and the handler at the end
            // takes that.
            const HostChannel::MainThreadWait wait(channel);
            std::string local;
            try {
                local = snapshots->buildSnapshot();
            } catch (const platform::Error& error) {
                // The local store cannot give a snapshot (it is recovering): only the cloud copy
                // can help, and the game decides what to do without one.
                if (cloud) {
                    // An error from these calls leaves this handler and reaches the outer one, so
                    // a cloud copy that cannot be migrated or applied is logged and Open still
                    // goes on.
                    snapshots->applySnapshot(snapshots->migrateSnapshot(cloud->snapshot));
                    Restored(name, *cloud);
                } else {
                    platform::Log::Info(
                        "[LocalHost] no cloud copy for a local state that cannot be read: {}", error.what());
                }
                return;
            }
            if (cloud && !snapshots->hasPersistableData(local)) {
                if (snapshots->tryApplySnapshot(local, snapshots->migrateSnapshot(cloud->snapshot))) {
                    Restored(name, *cloud);
                }
                return;
            }
            // With a cloud copy present, the branch above has already returned for a local state
            // without persistable data. The second test therefore matters when there is no cloud
            // copy: a fresh local state is not uploaded. Equal texts need no upload.
            if ((!cloud || cloud->snapshot != local) && snapshots->hasPersistableData(local)) {
                Upload(name, local, Requested());
            }
        } catch (const std::exception& error) {
            platform::Log::Warning("[LocalHost] cloud reconcile failed: {}", error.what());
        }
    }

    void Restored(const std::string& name, const CloudCopy& cloud)
    {
        {
            const std::lock_guard<std::mutex> guard(lock);
            // The local state now comes from this copy, so Upload need not write the same text
            // back.
            lastUploaded = cloud.snapshot;
        }
        Trace("host: cloud restored " + name + " revision " + std::to_string(cloud.revision));
    }

    std::uint64_t Requested() const
    {
        const std::lock_guard<std::mutex> guard(lock);
        return requested;
    }

    // Writes the snapshot as the account's cloud copy; upTo is the request it covers. One upload
    // at a time, so two of the same snapshot (the channel's and a flush on the main thread) write
    // it once.
    void Upload(const std::string& name, const std::string& snapshot, std::uint64_t upTo)
    {
        // Taken before lock and held across the file write, while lock is taken only for short
        // steps inside. Code that holds lock must not call Upload, or the two orders could block
        // each other.
        const std::lock_guard<std::mutex> one(uploadLock);
        bool fail = false;
        bool same = false;
        {
            const std::lock_guard<std::mutex> guard(lock);
            same = lastUploaded && *lastUploaded == snapshot;
            // The counter is used up only by uploads that would really write. With save-fail=2 the
            // first two such uploads fail and the third is written.
            if (!same && saveFailLeft > 0) {
                --saveFailLeft;
                fail = true;
            }
        }
        if (!same && !fail) {
            try {
                platform::Json stored = platform::Json::object();
                stored["snapshot"] = snapshot;
                folder.Write(CloudFile(name), stored);
            } catch (const platform::Error& error) {
                platform::Log::Warning("[LocalHost] cloud write failed: {}", error.what());
                fail = true;
            }
        }
        // saved and lastUploaded stay as they were, so open requests remain open and the scheduled
        // task tries again with a snapshot built anew.
        if (fail) {
            Trace("host: cloud save failed " + name);
            ScheduleSave(options.dirtyDelayMs);
            return;
        }
        {
            const std::lock_guard<std::mutex> guard(lock);
            lastUploaded = snapshot;
            // Uploads can finish out of order. If request 4 is already covered when an upload for
            // request 2 ends, saved stays 4. An unchanged snapshot covers its request too, without
            // a write.
            saved = std::max(saved, upTo);
        }
        if (!same) {
            Trace("host: cloud saved " + name + " revision " + std::to_string(RevisionOf(snapshot)));
        }
    }

    void ScheduleSave(int delayMs)
    {
        {
            const std::lock_guard<std::mutex> guard(lock);
            // Requests made while a save is waiting join it: ten changes within the delay lead to
            // one task, timed from the first of them.
            if (saveScheduled || stopped) {
                return;
            }
            saveScheduled = true;
        }
        channel.Post(
            [self = shared_from_this()] {
                {
                    const std::lock_guard<std::mutex> guard(self->lock);
                    // Cleared before the save runs, so that a request arriving during it, or a
                    // failed upload, can schedule the next one.
                    self->saveScheduled = false;
                }
                self->SaveOnChannel();
            },
            std::chrono::milliseconds(delayMs));
    }

    // On the channel thread: builds the snapshot on the main thread and writes it.
    void SaveOnChannel()
    {
        const std::optional<std::string> name = Account();
        const std::shared_ptr<IHostSnapshotProvider> snapshots = Provider();
        std::uint64_t upTo = 0;
        {
            const std::lock_guard<std::mutex> guard(lock);
            // An earlier save may already have covered all requests, for example one asked for at
            // once while this one was waiting.
            if (saved >= requested) {
                return;
            }
            // Noted before the snapshot is built. If request 4 arrives while the snapshot for 3 is
            // being built, saved becomes 3 and request 4 stays open, even if the snapshot happens
            // to include its change.
            upTo = requested;
        }
        if (!name || !snapshots) {
            return;
        }
        try {
            std::string snapshot;
            {
                // The wait ends with this block, before the upload. From then on Stop joins the
                // thread, so a write under way is finished before the folder is closed.
                const HostChannel::MainThreadWait wait(channel);
                snapshot = snapshots->buildSnapshot();
            }
            Upload(*name, snapshot, upTo);
        } catch (const std::exception& error) {
            platform::Log::Warning("[LocalHost] cloud save skipped: {}", error.what());
        }
    }

    // On the main thread: a save whose snapshot is built now, inside the game's call.
    void SaveInline(bool writeHere)
    {
        const std::optional<std::string> name = Account();
        const std::shared_ptr<IHostSnapshotProvider> snapshots = Provider();
        if (!name || !snapshots) {
            return;
        }
        std::uint64_t upTo = 0;
        {
            const std::lock_guard<std::mutex> guard(lock);
            upTo = requested;
        }
        try {
            // Called directly on the main thread, so no MainThreadWait is needed.
            std::string snapshot = snapshots->buildSnapshot();
            // A flush writes before returning, because the process may not get another turn. The
            // inline fault only moves the building into the game's call and leaves the write to
            // the channel, with the snapshot and request number it was built for.
            if (writeHere) {
                Upload(*name, snapshot, upTo);
            } else {
                channel.Post([self = shared_from_this(), name = *name, snapshot = std::move(snapshot), upTo] {
                    self->Upload(name, snapshot, upTo);
                });
            }
        } catch (const std::exception& error) {
            platform::Log::Warning("[LocalHost] cloud save skipped: {}", error.what());
        }
    }

    void RequestSave(bool now)
    {
        {
            const std::lock_guard<std::mutex> guard(lock);
            // Requests before BootstrapReady are ignored, since Reconcile has yet to decide which
            // state counts; after signOut they are ignored again.
            if (!readySent || stopped) {
                return;
            }
            ++requested;
        }
        // Chance takes lock itself, so the block above has to end first. The fault applies to
        // immediate and delayed requests alike.
        if (Chance(options.faults.inlineSnapshot)) {
            SaveInline(false);
            return;
        }
        if (now) {
            // A delayed save that is already waiting is left alone; it returns without work if
            // this one has covered its requests.
            channel.Post([self = shared_from_this()] { self->SaveOnChannel(); });
        } else {
            ScheduleSave(options.dirtyDelayMs);
        }
    }

    // Pause and destroy: what is not saved yet is saved now, on the main thread.
    void FlushInline()
    {
        {
            const std::lock_guard<std::mutex> guard(lock);
            if (!readySent || saved >= requested) {
                return;
            }
        }
        // Called with the lock released, since SaveInline takes it again for the account, the
        // provider and the request number.
        SaveInline(true);
    }

    void Stop()
    {
        {
            const std::lock_guard<std::mutex> guard(lock);
            if (stopped) {
                return;
            }
            // Set first, so that no new save is accepted while the parts below shut down. A second
            // call, as from the destructor after onHostDestroy, returns early.
            stopped = true;
        }
        // Commerce ends while the channel it was given still exists. The folder comes last, since
        // a channel task being joined may still write to it and needs the folder's process lock
        // until then.
        if (commerce) {
            commerce->stop();
        }
        channel.Stop();
        folder.Close();
    }
};

LocalHost::LocalHost(LocalHostOptions options)
    : state(std::make_shared<State>(std::move(options)))
{
}

LocalHost::~LocalHost()
{
    // Tasks still running on a thread that was let go hold their own share of the state, so it may
    // live on after this object. The screens node is removed here, on the main thread.
    state->Stop();
    if (platform::Node* node = state->screens.Get()) {
        node->Remove();
    }
}

void LocalHost::AnswerTerms(bool accepted)
{
    state->channel.Post([self = state, accepted] { self->Answer(accepted); });
}

std::optional<std::string> LocalHost::TermsShownFor() const
{
    const std::lock_guard<std::mutex> guard(state->lock);
    // Answers are handled on the channel, so the name can still be returned for a moment after
    // AnswerTerms.
    return state->termsFor;
}

void LocalHost::setEventListener(std::shared_ptr<IHostEventListener> listener)
{
    const std::lock_guard<std::mutex> guard(state->lock);
    // Deliver looks the listener up for each event, so events already queued go to the new one.
    state->listener = std::move(listener);
}

void LocalHost::initialize(NorvexSDK::HostActivity* /*activity*/, const std::string& /*configJson*/)
{
    if (state->options.faults.initFail) {
        throw platform::InvalidOperationError("LocalHost start-up failed (init-fail fault).");
    }
    // The folder is locked before the channel starts, so no task touches its files earlier. If
    // another game holds it, the error leaves here with the thread not yet started.
    state->folder.Open();
    {
        const std::lock_guard<std::mutex> guard(state->lock);
        state->started = true;
    }
    state->channel.Start();
    // The state owns the context, so callbacks holding a shared pointer would keep the state alive
    // for good. With a weak one they do nothing once it is gone.
    const std::weak_ptr<State> weak = state;
    state->context = std::make_unique<LocalHostContext>(LocalHostContext{
        .channel = state->channel,
        .state = state->folder,
        .emit =
            [weak](const std::string& name, const std::string& payload) {
                if (auto self = weak.lock()) {
                    self->Emit(name, payload);
                }
            },
        .account = [weak]() -> std::optional<std::string> {
            auto self = weak.lock();
            return self ? self->Account() : std::nullopt;
        },
        .trace =
            [weak](const std::string& line) {
                if (auto self = weak.lock()) {
                    self->Trace(line);
                }
            },
    });
    if (state->options.commerce) {
        state->commerce = state->options.commerce(*state->context);
    }
    state->Emit("OnInitResult", R"({"ok":true})");
}

bool LocalHost::installBuiltinUi()
{
    platform::Engine* engine = state->options.engine;
    // Without an engine there is nothing to show, and a second call keeps the existing node; both
    // count as success.
    if (engine == nullptr || state->screens.Get() != nullptr) {
        return true;
    }
    platform::Node& node = engine->CreateNode(LocalHostScreens::NodeName);
    node.SetKeepAcrossLoads(true);
    // Left empty for Ask, so the screens wait for the player; otherwise it holds true for Accept
    // and false for the remaining choice.
    std::optional<bool> autoAnswer;
    if (state->options.terms != LocalHostOptions::Terms::Ask) {
        autoAnswer = state->options.terms == LocalHostOptions::Terms::Accept;
    }
    const std::weak_ptr<State> weak = state;
    node.AddComponent<LocalHostScreens>(LocalHostScreens::Setup{
        .mailbox = state->mailbox,
        .answer =
            [weak](bool accepted) {
                if (auto self = weak.lock()) {
                    self->channel.Post([self, accepted] { self->Answer(accepted); });
                }
            },
        .autoAnswer = autoAnswer,
        .order = ScreensOrder,
    });
    state->screens = platform::Ref<platform::Node>(node);
    return true;
}

void LocalHost::bootstrap()
{
    // Post also takes work before the channel has started, so a call made ahead of initialize
    // waits in the queue.
    state->channel.Post([self = state] { self->Boot(); });
}

void LocalHost::loginInteractive()
{
    bootstrap();
}

void LocalHost::acceptLegalDocuments()
{
    AnswerTerms(true);
}

bool LocalHost::isSignedIn()
{
    // Boot sets the account on the channel, so this can still be false just after bootstrap. The
    // same name serves as user id and display name.
    return state->Account().has_value();
}

std::optional<std::string> LocalHost::getUserId()
{
    return state->Account();
}

std::optional<std::string> LocalHost::getDisplayName()
{
    return state->Account();
}

void LocalHost::startPurchase(const std::string& productId)
{
    if (state->commerce) {
        state->commerce->startPurchase(productId);
    }
}

bool LocalHost::startConsumablePurchase(const std::string& productId, const std::string& clientPurchaseId)
{
    return state->commerce ? state->commerce->startConsumablePurchase(productId, clientPurchaseId) : false;
}

void LocalHost::registerConsumableProducts(const std::string& productsJson)
{
    if (state->commerce) {
        state->commerce->registerConsumableProducts(productsJson);
    }
}

bool LocalHost::canUsePayments()
{
    return state->commerce ? state->commerce->canUsePayments() : false;
}

std::optional<std::string> LocalHost::getLocalizedProductPrice(const std::string& productId)
{
    return state->commerce ? state->commerce->getLocalizedProductPrice(productId) : std::nullopt;
}

void LocalHost::finishPurchase(const std::string& transactionKey, bool localHandled)
{
    if (state->commerce) {
        state->commerce->finishPurchase(transactionKey, localHandled);
    }
}

void LocalHost::setSnapshotProvider(std::shared_ptr<IHostSnapshotProvider> provider)
{
    const std::lock_guard<std::mutex> guard(state->lock);
    state->provider = std::move(provider);
}

void LocalHost::markCloudDirty(const std::string& /*reason*/)
{
    state->RequestSave(false);
}

void LocalHost::saveCloudNow(const std::string& /*reason*/)
{
    state->RequestSave(true);
}

bool LocalHost::checkpointCloudLocal()
{
    return false;
}

std::optional<std::string> LocalHost::getCachedRemoteSnapshot()
{
    // Reads the account's file on each call and returns the snapshot unmigrated.
    const std::optional<std::string> name = state->Account();
    if (!name) {
        return std::nullopt;
    }
    const auto cloud = state->ReadCloud(*name);
    return cloud ? std::optional<std::string>(cloud->snapshot) : std::nullopt;
}

void LocalHost::redeemCode(const std::string& code)
{
    if (state->commerce) {
        state->commerce->redeemCode(code);
    } else {
        // Goes out as an event, so the host faults apply to it as to other events.
        state->Emit("RedeemResult", R"({"ok":false,"errorCode":"REDEEM_UNAVAILABLE"})");
    }
}

void LocalHost::finishRedeem(const std::string& transactionKey)
{
    if (state->commerce) {
        state->commerce->finishRedeem(transactionKey);
    }
}

void LocalHost::trackEvent(const std::string& /*name*/, const std::string& /*propertiesJson*/)
{
}

void LocalHost::flushTelemetry()
{
}

void LocalHost::requestStoreCatalog(
    const std::string& requestId, std::shared_ptr<IHostStoreCatalogCallback> callback)
{
    if (state->commerce) {
        state->commerce->requestStoreCatalog(requestId, std::move(callback));
        return;
    }
    // Answered from the channel and not inside the call, so the game gets the refusal in order
    // with other queued work. It bypasses the event faults.
    state->channel.Post([requestId, callback = std::move(callback)] {
        if (callback) {
            callback->onStoreCatalogResult(requestId, StoreUnavailableJson);
        }
    });
}

bool LocalHost::signOut()
{
    {
        const std::lock_guard<std::mutex> guard(state->lock);
        state->account.reset();
        // Turns later save requests away until another Open has run; the cloud file itself stays.
        state->readySent = false;
    }
    state->Emit("LoginStateChanged", R"({"signedIn":false})");
    return true;
}

bool LocalHost::signOutAndRestart()
{
    // Only signs out; starting the game again is left to restartApplication.
    static_cast<void>(signOut());
    return false;
}

// A game in a window is started again as a new process; headless and offscreen runs cannot be,
// and the game then rebuilds its session in process.
bool LocalHost::restartApplication()
{
    try {
        // Without a restart function the result is false, the same as when the function raises an
        // error.
        return state->options.restart && state->options.restart();
    } catch (const std::exception& error) {
        platform::Log::Warning("[LocalHost] restart failed: {}", platform::ErrorTypeName(error));
        return false;
    }
}

void LocalHost::requestBootstrapExit(const std::string& /*reason*/)
{
    state->Emit("BootstrapExitRequested", R"({"reason":"requested"})");
}

void LocalHost::onHostResume()
{
}

void LocalHost::onHostPause()
{
    state->FlushInline();
}

void LocalHost::onHostStop()
{
}

void LocalHost::onHostDestroy()
{
    // The flush needs the folder and the provider, so it has to run before Stop closes everything
    // down.
    state->FlushInline();
    state->Stop();
}

} // namespace tarvo
