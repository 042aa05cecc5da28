/*
 * Carries host callbacks over to the main thread. Events and catalog answers are queued and the
 * host thread goes on at once, whereas snapshot calls wait for the provider's result, up to
 * NorvexSdk::SnapshotTimeout. Queued work holds its own copies or shared pointers, so it does not
 * depend on the caller's stack.
 */
#include "services/sdk/SdkProxies.h"

#include "platform/Errors.h"
#include "services/sdk/MainThreadDispatcher.h"
#include "services/sdk/NorvexSdk.h"
#include "services/sdk/NorvexSdkSnapshotProvider.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace NorvexSDK {

namespace {

// Runs work on the main thread for a waiting host thread; a time-out raises timeoutText.
void OnMainThread(MainThreadDispatcher::Action work, const char* timeoutText)
{
    // False also means that the driver went away before the work ran, and that case raises the
    // same time-out text.
    if (!MainThreadDispatcher::TryEnqueueBlocking(std::move(work), NorvexSdk::SnapshotTimeout())) {
        throw platform::InvalidOperationError(timeoutText);
    }
}

// True for an empty text as well. The cast is needed because isspace is undefined for negative
// char values.
bool Blank(const std::string& text)
{
    return std::all_of(
        text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

} // namespace

void EventProxy::onEvent(const std::string& eventName, const std::string& payloadJson)
{
    MainThreadDispatcher::Enqueue([eventName, payloadJson] { NorvexSdk::Emit(eventName, payloadJson); });
}

SnapshotProxy::SnapshotProxy(std::shared_ptr<NorvexSdkSnapshotProvider> provider)
    : _provider(std::move(provider))
{
    if (!_provider) {
        throw platform::ArgumentError("provider");
    }
}

std::string SnapshotProxy::buildSnapshot()
{
    // Shared with the queued action, so the result has a place to go even if this call has already
    // given up waiting.
    auto result = std::make_shared<std::string>();
    OnMainThread([provider = _provider, result] { *result = provider->BuildSnapshot(); },
        "The main-thread snapshot build timed out.");
    // Refuses "" and " \n" but lets "{}" through; the text is not parsed.
    if (Blank(*result)) {
        throw platform::InvalidOperationError("Snapshot provider returned an empty snapshot.");
    }
    return *result;
}

std::string SnapshotProxy::migrateSnapshot(const std::string& dataJson)
{
    auto result = std::make_shared<std::string>();
    OnMainThread([provider = _provider, result, dataJson] { *result = provider->MigrateSnapshot(dataJson); },
        "The main-thread snapshot migration timed out.");
    if (Blank(*result)) {
        throw platform::InvalidOperationError("Snapshot migration returned an empty snapshot.");
    }
    return *result;
}

bool SnapshotProxy::tryApplySnapshot(const std::string& expectedLocalJson, const std::string& dataJson)
{
    auto applied = std::make_shared<bool>(false);
    // The comparison and the apply run in one main-thread action, so no game change can come in
    // between.
    OnMainThread(
        [provider = _provider, applied, expectedLocalJson, dataJson] {
            // Compares exact text, so a difference in spacing or key order alone, such as {"a":1}
            // against {"a": 1}, counts as a change: nothing is applied and the host gets false.
            if (provider->BuildSnapshot() == expectedLocalJson) {
                provider->ApplySnapshot(dataJson);
                *applied = true;
            }
        },
        "The guarded snapshot apply timed out.");
    return *applied;
}

void SnapshotProxy::applySnapshot(const std::string& dataJson)
{
    OnMainThread([provider = _provider, dataJson] { provider->ApplySnapshot(dataJson); },
        "The main-thread snapshot apply timed out.");
}

bool SnapshotProxy::hasPersistableData(const std::string& dataJson)
{
    auto result = std::make_shared<bool>(false);
    OnMainThread(
        [provider = _provider, result, dataJson] { *result = provider->HasPersistableData(dataJson); },
        "The main-thread snapshot data check timed out.");
    return *result;
}

StoreCatalogProxy::StoreCatalogProxy(std::string requestId, Completed completed)
    : _requestId(std::move(requestId))
    , _completed(std::move(completed))
{
}

void StoreCatalogProxy::onStoreCatalogResult(const std::string& requestId, const std::string& resultJson)
{
    // Tested before the answered flag is set, so a result for another request does not use up this
    // proxy's single answer.
    if (requestId != _requestId) {
        return;
    }
    // A host that answers twice completes the request once.
    if (answered.exchange(true)) {
        return;
    }
    NorvexSdk::ForgetCatalogRequest(this);
    // An empty answer becomes "{}", so the callback gets an empty object rather than an empty
    // text.
    std::string payload = resultJson.empty() ? std::string("{}") : resultJson;
    MainThreadDispatcher::Enqueue([completed = _completed, payload = std::move(payload)] {
        if (completed) {
            completed(payload);
        }
    });
}

} // namespace NorvexSDK
