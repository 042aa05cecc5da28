#pragma once

// Ties the store, the gift-code screen and the sign-out to the game scene each time it is built:
// the store catalog service's dialog and toast, the gift-code view on the popup canvas, the
// registry's store, gift-code and sign-out hooks, and, for scripted runs, the runner (made once,
// kept across scene loads).

#include <memory>

#include "app/tarvo/StoreFlags.h"

namespace platform {
class Engine;
}

namespace tarvo {

class GameManager;

class StoreBinding {
public:
    StoreBinding() = delete;

    // succeeded is set when a scripted run ends (false when an action did not end in time).
    static void Attach(platform::Engine& engine, GameManager& manager, const StoreFlags& flags,
        const std::shared_ptr<bool>& succeeded);
};

} // namespace tarvo
