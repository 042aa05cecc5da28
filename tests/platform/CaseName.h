#pragma once

// Test names in the output come from each case's own name: pass CaseName as the last argument of
// INSTANTIATE_TEST_SUITE_P for cases that carry a `name` member.

#include <gtest/gtest.h>

#include <string>

namespace platform::testing {

struct CaseNameFn {
    template <typename Case> std::string operator()(const ::testing::TestParamInfo<Case>& param) const
    {
        return param.param.name;
    }
};
inline constexpr CaseNameFn CaseName{};

} // namespace platform::testing
