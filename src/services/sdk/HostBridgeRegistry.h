#pragma once

// Bridge classes by name: the facade makes its bridge from NorvexSdk::BridgeClass without
// arguments, the way the phone's platform finds a class by its qualified name. The app
// registers the desktop host (LocalHost) under that name at start-up; tests register their own.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace NorvexSDK {

class IHostBridge;

class HostBridgeRegistry {
public:
    HostBridgeRegistry() = delete;

    using Factory = std::function<std::unique_ptr<IHostBridge>()>;

    // Replaces an earlier factory of the same name; an empty factory removes the name.
    static void Register(std::string className, Factory factory);
    static void Unregister(std::string_view className);
    // A new instance; InvalidOperationError "Host bridge class not found: <name>" when no
    // factory has that name, or when it makes nothing.
    [[nodiscard]] static std::unique_ptr<IHostBridge> Create(std::string_view className);
};

} // namespace NorvexSDK
