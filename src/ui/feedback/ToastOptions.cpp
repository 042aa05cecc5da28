#include "ui/feedback/ToastOptions.h"

#include <algorithm>

namespace tarvo {

// NaN settings count as the lower limit too: a broken number must not keep a toast up for ever.

float ToastOptions::EffectiveFadeIn() const noexcept
{
    return Immediate || !(FadeIn > 0.0f) ? 0.0f : FadeIn;
}

float ToastOptions::EffectiveHold() const noexcept
{
    return Duration >= 0.1f ? Duration : 0.1f;
}

float ToastOptions::EffectiveFadeOut() const noexcept
{
    return FadeOut > 0.0f ? FadeOut : 0.0f;
}

float ToastOptions::EffectiveMergeWindow() const noexcept
{
    return MergeWindow > 0.0f ? MergeWindow : 0.0f;
}

} // namespace tarvo
