#pragma once

// The sprite flash shown where a set clears or where hinted wares are collected. The callers
// place it, then PlayAnim: a tilt and a quick grow, then a spin, a bigger grow and a fade, after
// which it rests invisible (mirrored on x) with a new random picture. A particle burst on a child
// node, when there is one, throws a few sparks as the flash starts.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <string>
#include <vector>

namespace platform {
class SpriteVisual;
} // namespace platform

namespace tarvo {

class ClearVfx final : public platform::Component {
public:
    // The flash pictures (asset paths).
    std::vector<std::string> spriteArr;
    // The sprite renderer on the same node, found when the component starts.
    platform::Ref<platform::SpriteVisual> vfxSprite;

    void PlayAnim();
    void ResetPara();

private:
    void OnStart() override;
    platform::SpriteVisual* Sprite();
};

} // namespace tarvo
