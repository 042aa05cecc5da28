/*
 * Forwards store taps to the UI manager or to a feedback note.
 */
#include "ui/store/StoreCalls.h"

#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/UIManager.h"
#include "ui/feedback/GameFeedback.h"

namespace tarvo {

namespace StoreCalls {

void OpenCatalogQuietly()
{
    // Existing may give null and uiManager may be unset; the call then does nothing, though
    // OpenCatalog has already played its sound.
    if (GameManager* gm = GameManager::Existing(); gm != nullptr && gm->uiManager) {
        gm->uiManager->OpenStoreCatalog();
    }
}

void OpenCatalog()
{
    AudioManager::ButtonSound();
    OpenCatalogQuietly();
}

void Restore()
{
    AudioManager::ButtonSound();
    GameFeedback::Show(RestoreNote, RestoreSeconds);
}

} // namespace StoreCalls

} // namespace tarvo
