/*
 * Turns three JSON records into the plain lists behind the home pages and refuses bad data with an
 * error that begins with the file's name. Each reader takes its list through Entries, its fields
 * through Int and Text, and then applies its own rules on ids and ranges. Load lets the first
 * error escape, while LoadEach catches errors file by file. The tuning values are checked
 * separately by CheckSetting, which the loaders do not call.
 */
#include "session/HomeContent.h"

#include "board/GamePlaySetting.h"
#include "platform/Errors.h"
#include "platform/engine/assets/Assets.h"
#include "profile/PlayerData.h"

#include <fmt/format.h>

#include <set>

namespace tarvo {

namespace {

// Never returns, so the helpers can use a value right after its check without an else branch.
[[noreturn]] void Refuse(std::string_view file, std::string_view rule)
{
    throw platform::FormatError(fmt::format("{}: {}", file, rule));
}

// The result refers into the given value, which must outlive the loop over it. The loaders pass a
// temporary record, and that lives until the reader has returned.
const platform::Json& Entries(const platform::Json& value, std::string_view file, const char* member)
{
    if (!value.is_object() || !value.contains(member) || !value.at(member).is_array()) {
        Refuse(file, fmt::format("\"{}\" must be a list.", member));
    }
    return value.at(member);
}

// Two different refusals: a text fails the first test, while 3000000000 is an integer but fails
// the 32-bit one.
std::int32_t Int(const platform::Json& entry, std::string_view file, const char* member)
{
    if (!entry.is_object() || !entry.contains(member) || !platform::IsIntegerToken(entry.at(member))) {
        Refuse(file, fmt::format("every entry needs the integer \"{}\".", member));
    }
    const auto number = platform::Int32Value(entry.at(member));
    if (!number) {
        Refuse(file, fmt::format("\"{}\" is outside the 32-bit range.", member));
    }
    return *number;
}

// Both readers call this after Int has accepted the same entry, so the entry is already known to
// be an object. An empty text is refused like a missing one.
std::string Text(const platform::Json& entry, std::string_view file, const char* member)
{
    if (!entry.contains(member) || !entry.at(member).is_string()
        || entry.at(member).get<std::string>().empty()) {
        Refuse(file, fmt::format("every entry needs the text \"{}\".", member));
    }
    return entry.at(member).get<std::string>();
}

void CheckRewards(
    std::span<const TarvoIntegration::RewardModel> rewards, std::string_view file, std::string_view list)
{
    try {
        // The built reward object is thrown away. Only whether the profile's own builder raises
        // matters, so the two cannot disagree on what is valid.
        static_cast<void>(TarvoIntegration::PlayerData::Rewards(rewards));
    } catch (const platform::Error& error) {
        Refuse(file, fmt::format("the reward list \"{}\" is refused: {}", list, error.what()));
    }
}

platform::Json Record(platform::Assets& assets, std::string_view file)
{
    std::string path(file);
    // Cuts the last five characters, so "settings/Stamps.json" becomes "settings/Stamps". The
    // ending is not checked, so the name must have it.
    path.resize(path.size() - std::string_view(".json").size());
    try {
        return *assets.LoadRecord(path);
    } catch (const std::exception& error) {
        // A failed load of whatever kind leaves as the same error type as a broken rule, with the
        // file named.
        Refuse(file, fmt::format("unreadable: {}", error.what()));
    }
}

} // namespace

std::vector<StampData> HomeContent::ReadStamps(const platform::Json& value, std::string_view file)
{
    std::vector<StampData> stamps;
    for (const platform::Json& entry : Entries(value, file, "stamps")) {
        StampData stamp;
        stamp.stampID = Int(entry, file, "stampID");
        stamp.stampName = Text(entry, file, "stampName");
        stamp.levelUnlock = Int(entry, file, "levelUnlock");
        // The id must equal the number of stamps read so far: the third entry needs id 2. This
        // rules out gaps and repeats, so an id is also an index into the list. An empty list
        // passes.
        if (stamp.stampID != static_cast<std::int32_t>(stamps.size())) {
            Refuse(file, "stamp ids must run 0 to n-1 in order.");
        }
        if (stamp.levelUnlock < 1) {
            Refuse(file, "a stamp's unlock level must be at least 1.");
        }
        stamps.push_back(std::move(stamp));
    }
    return stamps;
}

std::vector<AlbumItem> HomeContent::ReadAlbum(const platform::Json& value, std::string_view file)
{
    std::vector<AlbumItem> items;
    for (const platform::Json& entry : Entries(value, file, "items")) {
        // Braces evaluate from left to right, so a bad cellID is reported before a bad rarity.
        const AlbumItem item{Int(entry, file, "cellID"), Int(entry, file, "rare")};
        if (item.cellID != static_cast<std::int32_t>(items.size())) {
            Refuse(file, "album item ids must run 0 to 7 in order.");
        }
        if (item.rare < 1 || item.rare > 3) {
            Refuse(file, "an album item's rarity must be 1 to 3.");
        }
        items.push_back(item);
    }
    // The loop only proves that ids count up from 0. Lists of seven or nine items pass it and are
    // stopped here.
    if (items.size() != static_cast<std::size_t>(ItemsPerStamp)) {
        Refuse(file, "album item ids must run 0 to 7 in order.");
    }
    return items;
}

std::vector<MileStoneItem> HomeContent::ReadMilestones(const platform::Json& value, std::string_view file)
{
    std::vector<MileStoneItem> milestones;
    std::set<std::int32_t> ids;
    for (const platform::Json& entry : Entries(value, file, "milestones")) {
        MileStoneItem item;
        item.mileStoneID = Int(entry, file, "mileStoneID");
        item.levelUnlock = Int(entry, file, "levelUnlock");
        item.name = Text(entry, file, "name");
        // Unlike stamps, milestones may come in any order and skip ids; only a repeat is refused.
        if (!ids.insert(item.mileStoneID).second) {
            Refuse(file, fmt::format("the milestone id {} is repeated.", item.mileStoneID));
        }
        if (item.mileStoneID < 0) {
            Refuse(file, "a milestone id must not be negative.");
        }
        if (item.levelUnlock < 1) {
            Refuse(file, "a milestone's level must be at least 1.");
        }
        milestones.push_back(std::move(item));
    }
    return milestones;
}

void HomeContent::CheckSetting(const GamePlaySetting& setting, std::string_view file)
{
    if (setting.openChestNumber < 1) {
        Refuse(file, "the chest cost must be at least 1.");
    }
    // The home page and the win view divide by these; the settlement refuses them too.
    if (setting.luckySpinProgressMax < 1 || setting.rewardVictoryProgressMax < 1 || setting.rankStep < 1) {
        Refuse(file, "a reward threshold must be at least 1.");
    }
    CheckRewards(setting.openChestReward, file, "openChestReward");
    CheckRewards(setting.unlockStampReward, file, "unlockStampReward");
}

HomeContent HomeContent::Load(platform::Assets& assets)
{
    HomeContent content;
    content.stamps = ReadStamps(Record(assets, StampsFile), StampsFile);
    content.items = ReadAlbum(Record(assets, AlbumFile), AlbumFile);
    content.milestones = ReadMilestones(Record(assets, MilestonesFile), MilestonesFile);
    return content;
}

HomeContent HomeContent::LoadEach(platform::Assets& assets, std::vector<std::string>& errors)
{
    HomeContent content;
    // Each load assigns its list only after the reader has returned, so a failure halfway leaves
    // that list empty, not partly filled.
    auto read = [&errors](auto&& load) {
        try {
            load();
        } catch (const std::exception& error) {
            errors.emplace_back(error.what());
        }
    };
    read([&] { content.stamps = ReadStamps(Record(assets, StampsFile), StampsFile); });
    read([&] { content.items = ReadAlbum(Record(assets, AlbumFile), AlbumFile); });
    read([&] { content.milestones = ReadMilestones(Record(assets, MilestonesFile), MilestonesFile); });
    return content;
}

// Ids count from 0 and the picture names from 1: stamp 0 with item 7 gives "albums/1/8.png".
std::string HomeContent::ItemPicture(std::int32_t stampID, std::int32_t cellID)
{
    return fmt::format("albums/{}/{}.png", stampID + 1, cellID + 1);
}

std::string HomeContent::CardPicture(std::int32_t stampID)
{
    return fmt::format("albums/{}/card.png", stampID + 1);
}

} // namespace tarvo
