/*
 * Sets how a ware looks from its row and works out where it rests. InitWares has to come first,
 * since it collects the renderers and base colours that tinting and visibility work on.
 * ApplyRowDisplay must be called again after deptID or the shelf changes, because nothing here
 * watches them.
 */
#include "board/WaresController.h"

#include "board/BoardHost.h"
#include "board/GamePlaySetting.h"
#include "board/ShelfController.h"
#include "platform/Errors.h"
#include "platform/engine/Node.h"
#include "platform/engine/render/MeshVisual.h"

namespace tarvo {

void WaresController::InitWares()
{
    platform::Node& self = GetNode();
    material.clear();
    paint.clear();
    meshRenderer.Reset();
    modelTrans.Reset();
    if (self.ChildCount() == 0) {
        if (platform::MeshVisual* own = self.GetComponent<platform::MeshVisual>()) {
            material.emplace_back(own);
        }
    } else {
        platform::Node& model = self.Child(0);
        // Stays null for a ware without children, and WareLift does not lift such a ware.
        modelTrans = &model;
        for (platform::MeshVisual* part : model.GetComponentsInChildren<platform::MeshVisual>(true)) {
            material.emplace_back(part);
        }
    }
    if (!material.empty()) {
        meshRenderer = material.front();
    }
    for (const auto& part : material) {
        // paint[i] belongs to material[i]. Colours are read as they stand, so this must run before
        // a hide tint is applied.
        paint.push_back(part->GetColor(platform::MeshVisual::ColorProperty));
    }
    tint = kShowTint;
    currentState = STATE::IDLE;
}

void WaresController::ApplyTint(platform::Color newTint)
{
    tint = newTint;
    for (std::size_t i = 0; i < material.size(); ++i) {
        if (platform::MeshVisual* part = material[i].Get()) {
            // Starting from the stored paint keeps repeated calls from darkening further: a red of
            // 0.8 hides as 0.28 and shows again as 0.8.
            const platform::Color base = paint[i];
            part->SetColor(platform::MeshVisual::ColorProperty,
                {base.r * tint.r, base.g * tint.g, base.b * tint.b, base.a * tint.a});
        }
    }
}

void WaresController::SetColorShow()
{
    ApplyTint(kShowTint);
}

void WaresController::SetColorHide()
{
    ApplyTint(kHideTint);
}

void WaresController::ApplyRowDisplay()
{
    if (deptID <= 0) {
        SetColorShow();
    } else {
        SetColorHide();
    }
    const ShelfController* shelf = shelfController.Get();
    const bool single = shelf != nullptr && shelf->type == ShelfType::SINGLE;
    // A ware without a shelf follows the three-column rule, so in row 1 it is visible but dark.
    SetVisible(single ? deptID <= 0 : deptID < 2);
}

void WaresController::SetVisible(bool visible)
{
    for (const auto& part : material) {
        if (platform::MeshVisual* renderer = part.Get()) {
            renderer->SetEnabled(visible);
        }
    }
}

bool WaresController::IsVisible() const
{
    // The first renderer answers for the whole model, as SetVisible switches the parts together;
    // without one the ware counts as hidden.
    const platform::MeshVisual* renderer = meshRenderer.Get();
    return renderer != nullptr && renderer->Enabled();
}

glm::vec3 WaresController::FindPosInShelf() const
{
    const BoardHost* host = BoardHost::Installed();
    if (host == nullptr) {
        throw platform::InvalidOperationError("The board has no game manager.");
    }
    return ShelfController::PlacePosition(host->PlaySetting(), deptID, colID);
}

void WaresController::RemoveItem()
{
    GetNode().Remove();
}

} // namespace tarvo
