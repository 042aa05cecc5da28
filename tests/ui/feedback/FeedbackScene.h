#pragma once

// A headless engine with the UI installed and the presenter routed to it. Time moves only when a
// test steps the engine, so the moment a toast was raised and every check after it are exact.

#include <string>

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/input/InputSimulator.h"
#include "platform/engine/ui/UiLabel.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiSystem.h"
#include "profile/PlayerData.h"
#include "ui/feedback/GameFeedback.h"

namespace tarvo::testing {

class FeedbackScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        TarvoIntegration::PlayerData::ResetStatics();
        engine.GetDisplay().SetSize(720, 1280);
        GameFeedback::Install(&engine);
    }
    void TearDown() override { GameFeedback::Install(nullptr); }

    GameFeedback& Presenter()
    {
        GameFeedback* presenter = GameFeedback::Instance();
        EXPECT_NE(presenter, nullptr);
        return *presenter;
    }

    // One frame of the given length.
    void Advance(double seconds) { engine.Step(seconds); }
    // Frames until the real clock reads `seconds` after `from`.
    void AdvanceTo(double from, double seconds)
    {
        const double target = from + seconds;
        const double left = target - engine.GetClock().RealTime();
        if (left > 0) {
            engine.Step(left);
        }
    }
    [[nodiscard]] double Now() { return engine.GetClock().RealTime(); }

    [[nodiscard]] std::string ActiveDisplay()
    {
        const GameFeedback::QueuedToast* active = Presenter().Active();
        return active != nullptr ? active->Display() : std::string("none");
    }
    [[nodiscard]] std::string ShownText() { return Presenter().ToastLabel()->Text(); }

    void Tap(const platform::UiRect& rect)
    {
        const platform::ScreenRect area = rect.ScreenArea();
        const glm::vec2 centre{area.x + area.width / 2, area.y + area.height / 2};
        input.PointerDown(centre);
        input.PointerUp(centre);
        engine.Step(1.0 / 60);
        engine.Step(1.0 / 60);
    }

    platform::Engine engine;
    platform::UiSystem ui{engine};
    platform::InputSimulator input{engine.GetInput()};
};

} // namespace tarvo::testing
