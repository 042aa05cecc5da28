// The flat key table that the ledger rules look keys up in.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "profile/TransactionKeySet.h"

namespace TarvoIntegration {
namespace {

TEST(TransactionKeySet, FindsWhatWasInsertedAndNothingElse)
{
    TransactionKeySet empty;
    EXPECT_FALSE(empty.Contains(""));
    EXPECT_FALSE(empty.Contains("level:1"));

    // Grows past its first reservation many times over; keys differ only in their last digits
    // or in letter case.
    std::vector<std::string> keys;
    for (int i = 0; i < 5000; ++i) {
        keys.push_back("level:" + std::to_string(i));
    }
    keys.push_back("LEVEL:1");
    keys.push_back("");
    TransactionKeySet set;
    set.Reserve(4);
    for (const std::string& key : keys) {
        EXPECT_TRUE(set.Insert(key)) << key;
    }
    for (const std::string& key : keys) {
        EXPECT_FALSE(set.Insert(key)) << key;
        EXPECT_TRUE(set.Contains(key)) << key;
    }
    EXPECT_EQ(set.Size(), keys.size());
    EXPECT_FALSE(set.Contains("level:5000"));
    EXPECT_FALSE(set.Contains("level:01"));
    EXPECT_FALSE(set.Contains("Level:1"));
    ASSERT_EQ(set.Keys().size(), keys.size());
    EXPECT_EQ(set.Keys().front(), "level:0");
    EXPECT_EQ(set.Keys().back(), "");
    EXPECT_EQ(set.IndexOf("level:0"), 0u);
    EXPECT_EQ(set.IndexOf("level:4999"), 4999u);
    EXPECT_EQ(set.IndexOf("LEVEL:1"), 5000u);
    EXPECT_EQ(set.IndexOf("level:5000"), TransactionKeySet::npos);
    EXPECT_EQ(empty.IndexOf("level:0"), TransactionKeySet::npos);
}

} // namespace
} // namespace TarvoIntegration
