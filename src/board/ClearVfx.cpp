/*
 * Plays a one-shot flash on a sprite as a chain of tweens. PlayAnim makes the sprite opaque and
 * grows it, the end of that grow starts the spin, the second grow and the fade together, and the
 * end of the fade calls ResetPara. A run takes 0.85 seconds: 0.25 growing, 0.25 waiting and 0.35
 * fading.
 */
#include "board/ClearVfx.h"

#include "platform/Random.h"
#include "platform/engine/Engine.h"
#include "platform/engine/render/ParticleBurst.h"
#include "platform/engine/render/SpriteVisual.h"

namespace tarvo {

void ClearVfx::OnStart()
{
    ResetPara();
}

// Looks the sprite up whenever the Ref is empty, so PlayAnim does not depend on OnStart having
// run. Null means the node has no SpriteVisual, and callers must check for it.
platform::SpriteVisual* ClearVfx::Sprite()
{
    if (!vfxSprite) {
        vfxSprite = GetNode().GetComponent<platform::SpriteVisual>();
    }
    return vfxSprite.Get();
}

void ClearVfx::ResetPara()
{
    GetTransform().SetLocalScale({-1.0f, 1.0f, 1.0f});
    platform::SpriteVisual* sprite = Sprite();
    if (sprite == nullptr) {
        return;
    }
    sprite->SetColor({1.0f, 1.0f, 1.0f, 0.0f});
    if (!spriteArr.empty()) {
        const auto pick = platform::Random::Range(0, static_cast<std::int32_t>(spriteArr.size()));
        sprite->SetSprite(spriteArr[static_cast<std::size_t>(pick)]);
    }
}

void ClearVfx::PlayAnim()
{
    platform::SpriteVisual* sprite = Sprite();
    // The sparks fly out as the flash starts; they keep no time of the flash's own.
    if (platform::ParticleBurst* sparks = GetNode().GetComponentInChildren<platform::ParticleBurst>()) {
        sparks->Play();
    }
    // ResetPara does not touch the rotation, so the turn to -20 from the last run stays until this
    // line.
    GetTransform().SetLocalEuler({0.0f, 0.0f, 5.0f});
    if (sprite != nullptr) {
        sprite->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    }
    platform::Tweens& tweens = GetEngine().GetTweens();
    platform::Ref<ClearVfx> self(this);
    tweens.Scale(GetNode(), {-1.5f, 1.5f, 1.5f}, 0.25f).SetEase(platform::Ease::Linear).OnComplete([self] {
        if (!self) {
            return;
        }
        platform::Tweens& later = self->GetEngine().GetTweens();
        later.LocalRotate(self->GetNode(), {0.0f, 0.0f, -20.0f}, 0.35f)
            .SetDelay(0.25f)
            .SetEase(platform::Ease::Linear);
        later.Scale(self->GetNode(), {-2.5f, 2.5f, 2.5f}, 0.35f)
            .SetDelay(0.25f)
            .SetEase(platform::Ease::OutQuart);
        if (platform::SpriteVisual* fading = self->Sprite()) {
            later.Fade(*fading, 0.0f, 0.35f)
                .SetDelay(0.25f)
                .SetEase(platform::Ease::Linear)
                .OnComplete([self] {
                    if (self) {
                        self->ResetPara();
                    }
                });
        }
    });
}

} // namespace tarvo
