// Generation logs a few information lines per board; over hundreds of boards they bury the test
// report. One capture for the whole run keeps them off the console; tests that check log lines
// hold a capture of their own, which sees every line too.
#include <gtest/gtest.h>

#include <memory>

#include "platform/LogCapture.h"

namespace {

class QuietLog final : public ::testing::Environment {
public:
    void SetUp() override { capture = std::make_unique<platform::LogCapture>(); }
    void TearDown() override { capture.reset(); }

private:
    std::unique_ptr<platform::LogCapture> capture;
};

[[maybe_unused]] ::testing::Environment* const quietLog = ::testing::AddGlobalTestEnvironment(new QuietLog);

} // namespace
