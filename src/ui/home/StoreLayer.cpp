#include "ui/home/StoreLayer.h"

#include "platform/engine/Node.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/Theme.h"
#include "session/UIManager.h"
#include "ui/feedback/GameFeedback.h"
#include "ui/home/HomeParts.h"
#include "ui/views/ViewBuild.h"

namespace tarvo {

namespace {

void OpenCatalog()
{
    AudioManager::ButtonSound();
    if (GameManager* gm = GameManager::Existing(); gm != nullptr && gm->uiManager) {
        gm->uiManager->OpenStoreCatalog();
    }
}

} // namespace

StoreLayer& StoreLayer::Create(platform::Node& parent)
{
    platform::Node& page = HomeParts::Page(parent, "StorePage");
    HomeParts::Heading(page, "Store");
    auto& layer = page.AddComponent<StoreLayer>();
    struct Entry {
        const char* name;
        const char* caption;
        void (StoreLayer::*operation)();
        platform::Color color;
    };
    const Entry entries[] = {
        {"OpenStore", "Get coins", &StoreLayer::OpenStore, Theme::ButtonColor},
        {"FreeCoin", "Free coins", &StoreLayer::FreeCoin, Theme::ButtonAlt},
        {"RemoveAds", "Remove ads", &StoreLayer::RemoveAds, Theme::Booster},
        {"Restore", "Restore purchases", &StoreLayer::Restore, Theme::ButtonQuiet},
    };
    float y = 220.0f;
    for (const Entry& entry : entries) {
        Theme::Button(page,
            {.name = entry.name,
                .pos = {0, y},
                .size = {460, 110},
                .color = entry.color,
                .caption = entry.caption,
                .fontSize = Theme::HeadingSize,
                .clicked = Calls(layer, entry.operation)});
        y -= 150.0f;
    }
    return layer;
}

void StoreLayer::OpenStore()
{
    OpenCatalog();
}

void StoreLayer::FreeCoin()
{
    OpenCatalog();
}

void StoreLayer::RemoveAds()
{
    OpenCatalog();
}

void StoreLayer::Restore()
{
    AudioManager::ButtonSound();
    GameFeedback::Show(RestoreNote, 2.5f);
}

} // namespace tarvo
