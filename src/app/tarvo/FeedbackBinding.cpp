/*
 * Points GameFeedback at the scene's engine and adds a component whose removal clears that
 * pointer, so it does not outlive the scene.
 */
#include "app/tarvo/FeedbackBinding.h"

#include "platform/engine/Engine.h"
#include "session/GameManager.h"
#include "session/UIManager.h"
#include "ui/feedback/GameFeedback.h"

#include <string>

namespace tarvo {

void FeedbackBinding::Attach(platform::Engine& engine, GameManager& manager)
{
    GameFeedback::Install(&engine);
    engine.CreateNode("FeedbackBinding").AddComponent<FeedbackBinding>();
    // Without a UI manager there is no dialog callback to set.
    if (manager.uiManager) {
        manager.uiManager->dialog = [](std::string_view title, std::string_view message) {
            GameFeedback::Dialog(title, message, {});
        };
    }
}

void FeedbackBinding::OnRemove()
{
    GameFeedback::Install(nullptr);
}

} // namespace tarvo
