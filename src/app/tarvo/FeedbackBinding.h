#pragma once

// Ties the toast and dialog presenter to the game scene's engine for as long as the scene lives:
// installed when the scene is built, forgotten when the scene goes (before its engine does). The
// game manager's dialogs (a level that cannot be built) go to it.

#include "platform/engine/Component.h"

namespace tarvo {

class GameManager;

class FeedbackBinding final : public platform::Component {
public:
    // Installs the presenter on the engine and routes the manager's dialogs to it.
    static void Attach(platform::Engine& engine, GameManager& manager);

private:
    void OnRemove() override;
};

} // namespace tarvo
