// The home pages' content: the shipped stamps, album and milestones read as the game needs them,
// every picture the album can ask for is there and shows something, and a broken file is refused
// with its name and the rule it breaks.

#include <gtest/gtest.h>

#include "board/GamePlaySetting.h"
#include "platform/Errors.h"
#include "platform/engine/assets/Assets.h"
#include "session/HomeContent.h"

#include <set>
#include <string>

namespace tarvo {
namespace {

// Loads the home content from the asset directory and compares it with fixed values, then decodes
// the album's pictures and examines their pixels. The refusal tests touch no assets: they pass
// parsed JSON to the readers, or settings built in code to CheckSetting, and inspect the
// FormatError that comes back. A file name goes in with each of those calls because the message
// has to carry it. The tests share no state, so they can run in any order, but a change to the
// shipped values has to be matched here.
TEST(HomeContent, TheShippedContentIsWhatTheGameExpects)
{
    platform::Assets assets(TARVO_ASSETS_DIR);
    const HomeContent content = HomeContent::Load(assets);
    ASSERT_EQ(content.stamps.size(), 3u);
    const std::pair<const char*, int> stamps[]
        = {{"Morning Market", 5}, {"Garden Harvest", 10}, {"Sweet Corner", 20}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(content.stamps[i].stampName, stamps[i].first);
        EXPECT_EQ(content.stamps[i].levelUnlock, stamps[i].second);
    }
    const int rarity[] = {1, 1, 1, 2, 2, 2, 3, 3};
    ASSERT_EQ(content.items.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(content.items[i].rare, rarity[i]);
    }
    const int levels[] = {5, 10, 15, 20, 25, 30, 40, 50, 75, 100, 150, 200};
    ASSERT_EQ(content.milestones.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(content.milestones[i].mileStoneID, static_cast<int>(i) + 1);
        EXPECT_EQ(content.milestones[i].levelUnlock, levels[i]);
        EXPECT_FALSE(content.milestones[i].name.empty());
        EXPECT_LE(content.milestones[i].name.size(), 18u) << "short names fit their row";
    }
    const GamePlaySetting setting = GamePlaySetting::FromJson(*assets.LoadRecord("settings/GamePlaySetting"));
    EXPECT_NO_THROW(HomeContent::CheckSetting(setting, "settings/GamePlaySetting.json"));
    EXPECT_EQ(setting.openChestNumber, 30);
}

TEST(HomeContent, EveryPictureTheAlbumAsksForIsThereAndShowsSomething)
{
    platform::Assets assets(TARVO_ASSETS_DIR);
    const HomeContent content = HomeContent::Load(assets);
    // Holds whole pixel buffers and lives outside the stamp loop, so a picture reused under a
    // different stamp is caught as well as one repeated within a stamp.
    std::set<std::string> seen;
    for (const StampData& stamp : content.stamps) {
        // One card plus one picture per album item: with the eight shipped items that makes nine
        // paths for each stamp.
        std::vector<std::string> paths{HomeContent::CardPicture(stamp.stampID)};
        for (const AlbumItem& item : content.items) {
            paths.push_back(HomeContent::ItemPicture(stamp.stampID, item.cellID));
        }
        for (const std::string& path : paths) {
            // Fatal on purpose, since the next statement loads this path and dereferences the
            // result.
            ASSERT_TRUE(assets.Exists(path)) << path;
            const auto picture = assets.LoadPicture(path);
            EXPECT_EQ(picture->width, 256) << path;
            EXPECT_EQ(picture->height, 256) << path;
            std::set<std::uint32_t> colours;
            // Samples every 97th pixel, four bytes each, so a 256 by 256 picture gives 676 samples
            // instead of 65536. 97 shares no factor with the row width of 256, so the samples
            // drift across the columns rather than staying in a few of them.
            for (std::size_t p = 0; p + 3 < picture->rgba.size(); p += 4 * 97) {
                // Packs red, green and blue into one number and leaves alpha out, so pixels that
                // differ only in transparency count as one colour. For example 255, 128, 0 becomes
                // 0xFF8000.
                colours.insert(static_cast<std::uint32_t>(picture->rgba[p]) << 16
                    | static_cast<std::uint32_t>(picture->rgba[p + 1]) << 8 | picture->rgba[p + 2]);
            }
            EXPECT_GT(colours.size(), 8u) << path << " looks blank";
            // 24 different wares: no two pictures alike.
            EXPECT_TRUE(seen.insert(std::string(picture->rgba.begin(), picture->rgba.end())).second) << path;
        }
    }
    // Three stamps times nine pictures. Adding a stamp or an album item changes this total.
    EXPECT_EQ(seen.size(), 27u);
}

TEST(HomeContent, BrokenFilesAreRefusedWithTheirName)
{
    struct Case {
        const char* what;
        const char* json;
        // Picks both the reader to call and the entry of the files array: 0 for stamps, 1 for the
        // album, 2 for milestones.
        int file;
        // A fragment looked for inside the message, not the whole text, so the wording around it
        // may change freely.
        const char* rule;
    };
    // Apart from its one broken rule each record is plausible. The seven items, for instance, have
    // ids 0 to 6, all within range, and are refused because 7 is absent, while the single item 8
    // is out of range itself.
    const Case cases[] = {
        {"ids out of order", R"({"stamps":[{"stampID":1,"stampName":"A","levelUnlock":5}]})", 0, "0 to n-1"},
        {"a gap",
            R"({"stamps":[{"stampID":0,"stampName":"A","levelUnlock":5},{"stampID":2,"stampName":"B","levelUnlock":5}]})",
            0, "0 to n-1"},
        {"level 0", R"({"stamps":[{"stampID":0,"stampName":"A","levelUnlock":0}]})", 0, "at least 1"},
        {"no name", R"({"stamps":[{"stampID":0,"levelUnlock":3}]})", 0, "stampName"},
        {"no list", R"({"cards":[]})", 0, "\"stamps\""},
        {"seven items",
            R"({"items":[{"cellID":0,"rare":1},{"cellID":1,"rare":1},{"cellID":2,"rare":1},{"cellID":3,"rare":1},{"cellID":4,"rare":1},{"cellID":5,"rare":1},{"cellID":6,"rare":1}]})",
            1, "0 to 7"},
        {"item 8", R"({"items":[{"cellID":8,"rare":1}]})", 1, "0 to 7"},
        {"rarity 4", R"({"items":[{"cellID":0,"rare":4}]})", 1, "1 to 3"},
        {"repeated id",
            R"({"milestones":[{"mileStoneID":1,"levelUnlock":5,"name":"A"},{"mileStoneID":1,"levelUnlock":9,"name":"B"}]})",
            2, "repeated"},
        {"level below 1", R"({"milestones":[{"mileStoneID":1,"levelUnlock":-3,"name":"A"}]})", 2,
            "at least 1"},
        {"a decimal level", R"({"milestones":[{"mileStoneID":1,"levelUnlock":5.5,"name":"A"}]})", 2,
            "integer"},
    };
    const char* files[] = {"settings/Stamps.json", "settings/Album.json", "settings/Milestones.json"};
    for (const Case& c : cases) {
        // Parsed before the try block, so what the catch below sees comes from a reader and not
        // from parsing the table's text.
        const platform::Json value = platform::Json::parse(c.json);
        try {
            if (c.file == 0) {
                static_cast<void>(HomeContent::ReadStamps(value, files[0]));
            } else if (c.file == 1) {
                static_cast<void>(HomeContent::ReadAlbum(value, files[1]));
            } else {
                static_cast<void>(HomeContent::ReadMilestones(value, files[2]));
            }
            // Reached only when the reader returned normally. The failure is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const platform::FormatError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(files[c.file]), std::string::npos) << c.what << ": " << message;
            EXPECT_NE(message.find(c.rule), std::string::npos) << c.what << ": " << message;
        }
    }
}

TEST(HomeContent, TuningThePagesCannotUseIsRefused)
{
    // The baseline has to pass first; otherwise a refusal further down could come from a field the
    // case did not mean to break.
    GamePlaySetting good;
    good.openChestNumber = 30;
    good.luckySpinProgressMax = 3;
    good.rewardVictoryProgressMax = 5;
    good.rankStep = 10;
    good.openChestReward = {{TarvoIntegration::RewardType::COIN, 50}};
    good.unlockStampReward = {{TarvoIntegration::RewardType::HINT, 2}};
    EXPECT_NO_THROW(HomeContent::CheckSetting(good, "settings/GamePlaySetting.json"));
    struct Case {
        const char* what;
        GamePlaySetting setting;
        const char* rule;
    };
    GamePlaySetting free = good;
    free.openChestNumber = 0;
    GamePlaySetting empty = good;
    empty.openChestReward.clear();
    GamePlaySetting zero = good;
    zero.unlockStampReward = {{TarvoIntegration::RewardType::FREEZE, 0}};
    GamePlaySetting noSpin = good;
    noSpin.luckySpinProgressMax = 0;
    GamePlaySetting noRank = good;
    noRank.rankStep = -1;
    GamePlaySetting huge = good;
    // Each count is positive and fits a 32-bit int, but 2147483647 + 1 does not, so the refusal
    // depends on the total and not on a single entry.
    huge.openChestReward
        = {{TarvoIntegration::RewardType::COIN, 2147483647}, {TarvoIntegration::RewardType::COIN, 1}};
    for (const Case& c :
        {Case{"a free chest", free, "chest cost"}, Case{"no chest reward", empty, "openChestReward"},
            Case{"a zero count", zero, "unlockStampReward"},
            Case{"an overflowing sum", huge, "openChestReward"}}) {
        try {
            HomeContent::CheckSetting(c.setting, "settings/GamePlaySetting.json");
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const platform::FormatError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("settings/GamePlaySetting.json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.rule), std::string::npos) << c.what << ": " << message;
        }
    }
}

} // namespace
} // namespace tarvo
