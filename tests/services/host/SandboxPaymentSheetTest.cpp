// The sandbox payment sheet: what the host posts from its threads shows on the next frame and
// goes after a moment.

#include <thread>

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/ui/UiLabel.h"
#include "platform/engine/ui/UiSystem.h"
#include "services/host/SandboxPaymentSheet.h"

namespace tarvo {
namespace {

TEST(SandboxPaymentSheet, ShowsWhatTheHostPostedThenHides)
{
    platform::Engine engine;
    platform::UiSystem ui{engine};
    SandboxPaymentSheet& sheet = SandboxPaymentSheet::For(engine);
    EXPECT_EQ(&SandboxPaymentSheet::For(engine), &sheet);
    engine.Step(1.0 / 60);
    EXPECT_FALSE(sheet.Visible());
    std::thread host([posts = sheet.Posts()] { posts->Post("coins_500", "$4.99", "Approved"); });
    host.join();
    engine.Step(1.0 / 60);
    ASSERT_TRUE(sheet.Visible());
    const platform::Node* product = sheet.GetNode().FindChild("Sheet/Card/Product");
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->GetComponent<platform::UiLabel>()->Text(), "coins_500  $4.99");
    for (int i = 0; i < 80; ++i) {
        engine.Step(1.0 / 60);
    }
    EXPECT_FALSE(sheet.Visible());
    EXPECT_TRUE(sheet.GetNode().KeepAcrossLoads());
}

} // namespace
} // namespace tarvo
