#include "platform/OneShotEvent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace platform {
namespace {

using namespace std::chrono_literals;

TEST(OneShotEventTest, WaitEndsWhenSetOrTimedOut)
{
    OneShotEvent event;
    EXPECT_FALSE(event.IsSet());
    EXPECT_FALSE(event.Wait(1ms));

    std::thread setter([&] { event.Set(); });
    // A long limit: the wait must end as soon as the other thread sets the event.
    EXPECT_TRUE(event.Wait(60s));
    setter.join();
    EXPECT_TRUE(event.IsSet());
    event.Set();
    EXPECT_TRUE(event.Wait(0ms));
}

} // namespace
} // namespace platform
