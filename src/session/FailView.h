#pragma once

// Shown when the clock runs out: 60 more seconds for 400 coins, or give up (which costs a life).

#include "session/SessionView.h"

#include <cstdint>

namespace tarvo {

class FailView final : public SessionView {
public:
    static constexpr std::int32_t kResumeCost = 400;

    static FailView& Create(platform::Engine& engine, platform::Node& parent);

    void Close();
    void ResumeByCoin();
    void ResumeByAds();

private:
    [[nodiscard]] bool Open() const;
};

} // namespace tarvo
