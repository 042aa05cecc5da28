/*
 * Gives the SDK's event names one spelling, so that emitting code and handlers compare the same
 * text. The names travel as plain strings through EventProxy and NorvexSdk::Emit, neither of which
 * checks them against this list, so a host event with another name still reaches the handlers.
 */
#pragma once

// The names of the events the host emits; each constant's value is its own name.

#include <array>
#include <string_view>

namespace NorvexSDK {

struct SdkEvents {
    // Also emitted by NorvexSdk::Initialize itself when it fails on the main thread; that emission
    // does not pass through the dispatcher queue.
    static constexpr std::string_view OnInitResult = "OnInitResult";
    static constexpr std::string_view BootstrapProgress = "BootstrapProgress";
    static constexpr std::string_view TermsRequired = "TermsRequired";
    static constexpr std::string_view LoginStateChanged = "LoginStateChanged";
    static constexpr std::string_view BootstrapBlocked = "BootstrapBlocked";
    static constexpr std::string_view BootstrapReady = "BootstrapReady";
    static constexpr std::string_view BootstrapExitRequested = "BootstrapExitRequested";
    static constexpr std::string_view PaymentUiStateChanged = "PaymentUiStateChanged";
    static constexpr std::string_view StoreCatalogResult = "StoreCatalogResult";
    static constexpr std::string_view PurchaseStarted = "PurchaseStarted";
    static constexpr std::string_view PurchasePending = "PurchasePending";
    static constexpr std::string_view PurchaseCanceled = "PurchaseCanceled";
    static constexpr std::string_view PurchaseStartFailed = "PurchaseStartFailed";
    static constexpr std::string_view PurchaseVerified = "PurchaseVerified";
    static constexpr std::string_view ServerGrantResult = "ServerGrantResult";
    static constexpr std::string_view PurchaseFinished = "PurchaseFinished";
    static constexpr std::string_view RecoveryStateChanged = "RecoveryStateChanged";
    static constexpr std::string_view RedeemStateChanged = "RedeemStateChanged";
    static constexpr std::string_view RedeemResult = "RedeemResult";
    static constexpr std::string_view CloudSyncStateChanged = "CloudSyncStateChanged";
    static constexpr std::string_view TelemetryStateChanged = "TelemetryStateChanged";
    static constexpr std::string_view SdkLog = "SdkLog";

    // Holds the constants above in declaration order. A new event needs its constant, an entry
    // here and a larger size: with 23 entries and a size of 22 the code does not compile, while a
    // size of 23 with 22 entries compiles and leaves an empty name at the end.
    static constexpr std::array<std::string_view, 22> All{OnInitResult, BootstrapProgress, TermsRequired,
        LoginStateChanged, BootstrapBlocked, BootstrapReady, BootstrapExitRequested, PaymentUiStateChanged,
        StoreCatalogResult, PurchaseStarted, PurchasePending, PurchaseCanceled, PurchaseStartFailed,
        PurchaseVerified, ServerGrantResult, PurchaseFinished, RecoveryStateChanged, RedeemStateChanged,
        RedeemResult, CloudSyncStateChanged, TelemetryStateChanged, SdkLog};
};

} // namespace NorvexSDK
