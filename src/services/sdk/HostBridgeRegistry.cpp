/*
 * Keeps one process-wide map from class name to bridge factory, guarded by a single mutex, and
 * makes bridges from it on request.
 */
#include "services/sdk/HostBridgeRegistry.h"

#include "platform/Errors.h"
#include "services/sdk/HostBridge.h"

#include <map>
#include <mutex>
#include <utility>

namespace NorvexSDK {

namespace {

std::mutex registryLock;

// Callers must hold registryLock while they use the returned map. The transparent std::less<> lets
// find take a string_view without building a string.
std::map<std::string, HostBridgeRegistry::Factory, std::less<>>& Factories()
{
    static std::map<std::string, HostBridgeRegistry::Factory, std::less<>> factories;
    return factories;
}

} // namespace

void HostBridgeRegistry::Register(std::string className, Factory factory)
{
    const std::lock_guard<std::mutex> guard(registryLock);
    if (factory) {
        Factories()[std::move(className)] = std::move(factory);
    } else {
        Factories().erase(className);
    }
}

void HostBridgeRegistry::Unregister(std::string_view className)
{
    const std::lock_guard<std::mutex> guard(registryLock);
    const auto found = Factories().find(className);
    if (found != Factories().end()) {
        Factories().erase(found);
    }
}

std::unique_ptr<IHostBridge> HostBridgeRegistry::Create(std::string_view className)
{
    Factory factory;
    {
        const std::lock_guard<std::mutex> guard(registryLock);
        const auto found = Factories().find(className);
        if (found != Factories().end()) {
            // The factory is copied so that it runs after the lock is released: it may then use
            // the registry itself without deadlock, and a concurrent Unregister cannot destroy it
            // mid-call.
            factory = found->second;
        }
    }
    std::unique_ptr<IHostBridge> bridge = factory ? factory() : nullptr;
    if (!bridge) {
        throw platform::InvalidOperationError("Host bridge class not found: " + std::string(className));
    }
    return bridge;
}

} // namespace NorvexSDK
