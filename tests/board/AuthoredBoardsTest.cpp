/*
 * Checks the shipped level, scene, ware and tuning records by building real boards from them. The
 * fixture reads the records once per test and keeps its own copies, which the tests compare with
 * what a freshly made BoardWorld generates. LevelCatalog and platform::Random hold state shared by
 * the whole process, so order matters: make the world, install the authored level source again,
 * pick the level, clean and flush the old board, seed, then generate. One test works on bare
 * layouts instead and hands them to the solver, without building nodes. The level tests run as one
 * case per level; the others run once over the whole set of assets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "BoardSolver.h"
#include "BoardTestSupport.h"
#include "board/ProductSet.h"
#include "board/ShelfContainer.h"
#include "level/EngineLevelSource.h"
#include "platform/LogCapture.h"
#include "platform/Random.h"
#include "platform/engine/physics/BoxShape.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/ContactShadow.h"
#include "platform/engine/render/MeshVisual.h"

#include <cstring>

namespace tarvo {
namespace {

using testing::AllWares;
using testing::BoardSolver;

// Lives at namespace scope because AuthoredLevels needs it while tests are being registered,
// before a fixture exists.
const std::filesystem::path kAssets = TARVO_ASSETS_DIR;

// The authored level numbers, read when the tests are registered so that every level is a case
// of its own.
std::vector<std::int32_t> AuthoredLevels()
{
    std::vector<std::int32_t> numbers;
    for (const auto& entry : std::filesystem::directory_iterator(kAssets / "GameLevels")) {
        // Entries whose stem gives no positive level number are skipped, so other files in the
        // folder do not become cases.
        if (const std::int32_t number = LevelCatalog::LevelNumberOf(entry.path().stem().string());
            number > 0) {
            numbers.push_back(number);
        }
    }
    // Directory iteration has no specified order; sorting keeps the case order the same on every
    // machine.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Holds the authored records as values, so a test can replace the catalog's source and still
// compare against what was loaded here.
class AuthoredBoards : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resolve is called for its effect on the catalog and its result is dropped. It has to
        // come after UseSource and before the copy below, which takes whatever the catalog holds
        // at that moment.
        LevelCatalog::UseSource(std::make_unique<EngineLevelSource>(kAssets));
        (void)LevelCatalog::Resolve(1);
        // A copy: a board world installs its own level source, which empties the catalog.
        levels = LevelCatalog::Levels;
        // Both records must exist under the assets folder, since the loaded results are
        // dereferenced directly.
        platform::Assets assets(kAssets);
        products = ProductSet::FromJson(*assets.LoadRecord("settings/ProductSet"));
        setting = GamePlaySetting::FromJson(*assets.LoadRecord("settings/GamePlaySetting"));
    }
    // The catalog is static, so a source left installed would carry over into the next test. This
    // also clears the one a test body installs for itself.
    void TearDown() override { LevelCatalog::UseSource(nullptr); }

    // The product sets a level can be played with: its own, or any but the first.
    std::vector<ProductItem> CandidateSets(const LevelData& level) const
    {
        std::vector<ProductItem> sets;
        for (std::size_t i = 0; i < products.productSetList.size(); ++i) {
            const ProductItem& item = products.productSetList[i];
            // The conditional picks the rule per level. With three sets, a random level gets the
            // sets at index 1 and 2, while a level naming a set gets the entry with that ID. An ID
            // that matches nothing gives an empty list.
            if (level.dynamicProductSet == kRandomProductSetID ? i > 0 : item.ID == level.dynamicProductSet) {
                sets.push_back(item);
            }
        }
        return sets;
    }

    std::map<std::int32_t, LevelData> levels;
    ProductSet products;
    GamePlaySetting setting;
    // Lives as long as the fixture, so logging during set-up and generation is captured for the
    // whole test.
    platform::LogCapture quiet;
};

// Adds a level number to the shared fixture. Tests written against AuthoredBoards itself still run
// once, not once per level.
class AuthoredLevel : public AuthoredBoards, public ::testing::WithParamInterface<std::int32_t> { };

TEST_P(AuthoredLevel, BuildsInItsSceneWithEveryProductThreeTimesPerSet)
{
    testing::BoardWorld world(kAssets);
    world.host.setting = setting;
    // Must follow the construction of the world, which installs a level source of its own; in the
    // other order the generator would not see the authored levels.
    LevelCatalog::UseSource(std::make_unique<EngineLevelSource>(kAssets));
    BoardGenerator& board = *world.board;
    board.productSetData = products;
    const std::int32_t number = GetParam();
    const LevelData& level = levels.at(number);
    {
        // A drawn set is recognised by its product list, so two sets with identical lists would
        // count as one here.
        std::set<std::vector<std::int32_t>> setsSeen;
        for (std::uint64_t seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE("level " + std::to_string(number) + " seed " + std::to_string(seed));
            world.host.level = number;
            board.CleanBoard();
            // Removal is deferred: CleanBoard detaches the old board from play, and its nodes go
            // at the flush. Without it, nodes of earlier seeds would pile up in the engine.
            world.engine.FlushRemovals();
            // Seeding right before generation makes each round repeatable by itself, whatever the
            // earlier rounds drew.
            platform::Random::Seed(seed);
            ASSERT_TRUE(board.GenBoard());
            setsSeen.insert(board.layout.productIDList);
            std::map<std::int32_t, int> count;
            for (WaresController* ware : AllWares(board)) {
                ++count[ware->waresID];
            }
            int total = 0;
            for (const auto& [id, n] : count) {
                // A product may be dealt in more than one set of three, so 3, 6 or 9 pieces are
                // all fine and 4 is not.
                EXPECT_EQ(n % 3, 0) << "product " << id;
                total += n;
            }
            // totalProductCount counts sets of three, not wares: a level with 20 has to put 60
            // wares on the board, single-push shelves included.
            EXPECT_EQ(total, 3 * level.totalProductCount);
            // Every shelf starts with a front row; a level above the tutorial has a free place.
            int freeFront = 0;
            for (const auto& shelf : board.shelfControllerList) {
                ASSERT_FALSE(shelf->shelfSlotList.empty());
                // Counts empty places in front rows of the three-column shelves; single-push
                // shelves are kept in another list and add nothing.
                for (const auto& ware : shelf->shelfSlotList.front().waresInRowSlot) {
                    freeFront += ware ? 0 : 1;
                }
            }
            EXPECT_GE(freeFront, 1);
        }
        // Twelve seeds have to draw all candidates between them. The seeds are fixed, so the
        // outcome is stable until the records or the generator's use of random numbers change.
        EXPECT_EQ(setsSeen.size(), CandidateSets(level).size()) << "level " << number;
    }
}

// Generation is random, so winnable means: for most seeds a search finds a way to clear the
// whole board without boosters, on every product set the level can draw. A few deals may still
// need a booster, as in any such game.
TEST_P(AuthoredLevel, IsWinnableWithoutBoostersForMostDeals)
{
    // The seed count drives both thresholds below through integer division: 12 seeds ask for at
    // least 8 wins and allow at most 2 losses.
    constexpr std::uint64_t kSeeds = 12;
    constexpr std::size_t kBudget = 120000;
    const std::int32_t number = GetParam();
    const LevelData& level = levels.at(number);
    {
        // The scene is needed just to count its shelves, so the world lives inside the lambda and
        // is gone before the layouts are made. The pair is returned as triple first, single
        // second, matching the names bound here.
        const auto [shelves, singles] = [&] {
            testing::BoardWorld world(kAssets);
            platform::Node& scene = world.engine.CreateFromTemplate(LevelCatalog::ScenePath(level.sceneID));
            int triple = 0;
            int single = 0;
            for (std::size_t i = 0; i < scene.Child(0).ChildCount(); ++i) {
                (scene.Child(0).Child(i).GetComponent<ShelfController>()->type == ShelfType::SINGLE
                        ? single
                        : triple)++;
            }
            return std::pair{triple, single};
        }();
        for (const ProductItem& set : CandidateSets(level)) {
            int won = 0;
            int lost = 0;
            for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
                platform::Random::Seed(seed);
                // A new layout per seed keeps one deal's lists out of the next. The fields are
                // filled by hand from the level, the scene's shelf counts and the candidate set,
                // and must be complete before GenMap runs.
                BoardLayout layout;
                layout.shelfCount = shelves;
                layout.singlePushCount = singles;
                layout.productPairCount = level.totalProductCount;
                layout.productIDList = set.productList;
                // Depth is worked out from the three-column shelves; the single-push count is not
                // passed in.
                layout.shelfDeepMax
                    = BoardLayout::DeepMaxFor(level.singlePush, level.totalProductCount, shelves);
                layout.GenMap(level.ID, level.roundsEmptyPlaceCount);
                const auto result
                    = BoardSolver::Solve(BoardSolver::FromLayout(layout), level.totalProductCount, kBudget);
                // Wins and losses are compared separately, so a result equal to neither true nor
                // false adds to neither tally. With 12 seeds, 8 won, 2 lost and 2 open still
                // passes.
                won += result == true ? 1 : 0;
                lost += result == false ? 1 : 0;
            }
            // Puts the win count in the test report, so a level close to its limit can be noticed
            // even while it passes.
            RecordProperty("level" + std::to_string(number) + "_set" + std::to_string(set.ID), won);
            EXPECT_GE(won, static_cast<int>(kSeeds * 2 / 3)) << "level " << number << " set " << set.ID;
            EXPECT_LE(lost, static_cast<int>(kSeeds / 6)) << "level " << number << " set " << set.ID;
        }
    }
}

// Names the cases after the level number instead of the position in the list, so a case keeps its
// name when other levels are added.
INSTANTIATE_TEST_SUITE_P(Levels, AuthoredLevel, ::testing::ValuesIn(AuthoredLevels()),
    [](const ::testing::TestParamInfo<std::int32_t>& param) {
        return "Level" + std::to_string(param.param);
    });

TEST_F(AuthoredBoards, ThereAreFortyLevelsOrMore)
{
    // Counts what the catalog loaded, not the files in the folder that AuthoredLevels lists.
    EXPECT_GE(levels.size(), 40u);
}

TEST_F(AuthoredBoards, EverySceneShowsEveryFrontRowAndPicksItsShelves)
{
    // Many levels can share a scene, so the numbers are gathered in a set and a scene is checked
    // once.
    std::set<std::int32_t> scenes;
    for (const auto& [number, level] : levels) {
        scenes.insert(level.sceneID);
    }
    EXPECT_GE(scenes.size(), 5u);
    int withSinglePush = 0;
    for (const std::int32_t sceneID : scenes) {
        SCOPED_TRACE("scene " + std::to_string(sceneID));
        testing::BoardWorld world(kAssets);
        world.host.setting = setting;
        // The pixel limits further down are written for this size and mean nothing at another.
        world.engine.GetDisplay().SetSize(720, 1280);
        platform::Node& scene = world.engine.CreateFromTemplate(LevelCatalog::ScenePath(sceneID));
        const platform::Camera* camera = world.engine.MainCamera();
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->GetTransform().Forward(), glm::vec3(0.0f, 0.0f, -1.0f));
        platform::Node& shelves = scene.Child(0);
        int triple = 0;
        int single = 0;
        for (std::size_t i = 0; i < shelves.ChildCount(); ++i) {
            ShelfController* shelf = shelves.Child(i).GetComponent<ShelfController>();
            ASSERT_NE(shelf, nullptr);
            ASSERT_NE(shelves.Child(i).Child(0).GetComponent<ShelfContainer>(), nullptr);
            // The layer and the box shape are what the ray cast at the end of the loop depends on:
            // its mask selects shelves, and the box is what it hits.
            EXPECT_EQ(shelves.Child(i).Layer(), kShelfLayer);
            ASSERT_NE(shelves.Child(i).GetComponent<platform::BoxShape>(), nullptr);
            (shelf->type == ShelfType::SINGLE ? single : triple)++;
            // No level is generated here, so the shelves hold no wares. This call creates the
            // place markers that the checks below project to the screen.
            shelf->GenerateWarePoint(setting, 2);
            for (const auto& marker : shelf->shelfSlotList.front().warePointList) {
                const glm::vec3 foot = marker->GetTransform().Position();
                // Tests a point just above the foot and one a full unit up, so both the bottom and
                // the upper part of a standing ware are covered.
                for (const float lift : {0.05f, 1.0f}) {
                    const glm::vec3 screen = camera->WorldToScreen(foot + glm::vec3(0.0f, lift, 0.0f));
                    // A point behind the camera can still project to plausible x and y values, so
                    // depth is checked first.
                    EXPECT_GT(screen.z, 0.0f);
                    // Leaves a margin of 8 pixels on both sides of the 720 pixel width. Screen y
                    // grows downwards, so 210 is the upper limit and 1100 the lower one.
                    EXPECT_GE(screen.x, 8.0f);
                    EXPECT_LE(screen.x, 712.0f);
                    EXPECT_GE(screen.y, 210.0f) << "clear of the top bar and the rank bar under it";
                    EXPECT_LE(screen.y, 1100.0f) << "clear of the booster dock";
                }
                // A drop over the place finds this shelf.
                const glm::vec3 middle = camera->WorldToScreen(foot + glm::vec3(0.0f, 0.5f, 0.0f));
                const auto hit = world.engine.GetPhysics().CastRay(
                    camera->ScreenPointToRay({middle.x, middle.y}), 100.0f, ShelfLayerMask());
                ASSERT_TRUE(hit.has_value());
                // The first shelf hit must be the marker's own. A neighbour whose box reached in
                // front of this place would otherwise take the drop.
                EXPECT_EQ(hit->node, &shelf->GetNode());
            }
        }
        EXPECT_GE(triple, 3);
        EXPECT_LE(triple, 9);
        // Adds one per scene however many single shelves it has, so the check after the loop
        // counts scenes.
        withSinglePush += single >= 1 ? 1 : 0;
    }
    EXPECT_GE(withSinglePush, 2);
}

TEST_F(AuthoredBoards, WareTemplatesAreDistinctPickableProducts)
{
    testing::BoardWorld world(kAssets);
    world.engine.GetDisplay().SetSize(720, 1280);
    // Collected over all sets, with a product used in several sets counted once. The colour set
    // below starts afresh for each product set, so products that never share a set may share a
    // colour.
    std::set<std::int32_t> used;
    for (const ProductItem& set : products.productSetList) {
        std::set<std::vector<float>> bodyColours;
        for (const std::int32_t id : set.productList) {
            used.insert(id);
            SCOPED_TRACE("ware " + std::to_string(id));
            platform::Node& ware = world.engine.CreateFromTemplate(BoardGenerator::WaresPath(id));
            EXPECT_EQ(ware.Name(), std::to_string(id));
            EXPECT_EQ(ware.Layer(), kWaresLayer);
            const auto* box = ware.GetComponent<platform::BoxShape>();
            ASSERT_NE(box, nullptr);
            EXPECT_LE(box->Size().x, 0.95f * setting.tileSizeX) << "fits its place";
            EXPECT_LE(box->Size().y, setting.tileSizeY) << "fits under the shelf above";
            ASSERT_GE(ware.ChildCount(), 1u);
            const auto renderers = ware.Child(0).GetComponentsInChildren<platform::MeshVisual>(true);
            ASSERT_FALSE(renderers.empty());
            // The first visual found under the first child stands for the whole ware's colour.
            const platform::Color body = renderers.front()->GetColor();
            // insert reports false in second when the colour is already there. The floats are
            // compared exactly and alpha is left out, so two nearly equal shades still count as
            // different.
            EXPECT_TRUE(bodyColours.insert({body.r, body.g, body.b}).second)
                << "two products of set " << set.ID << " share a body colour";
            ware.Remove();
        }
    }
    EXPECT_GE(used.size(), 16u);
    std::size_t templates = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(kAssets / "Wares")) {
        ++templates;
    }
    // The IDs in use were each built from a template above, so equal counts leave no template
    // over.
    EXPECT_EQ(templates, used.size()) << "every ware template is in some product set";
}

// Compares bytes, not values: 0.0 and -0.0 differ here though == calls them equal. T needs to be
// plain data without padding, since padding bytes would be compared too.
template <class T> bool SameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// A ware on the board against a fresh build of its template: the same nodes, local transforms
// below the root, colliders, patches, meshes and materials, and each part's colour the
// template's paint times the ware's row tint.
void ExpectBuiltLike(const platform::Node& fresh, const platform::Node& placed, platform::Color tint,
    bool visible, bool root, const std::string& where)
{
    EXPECT_EQ(placed.Name(), fresh.Name()) << where;
    EXPECT_EQ(placed.ActiveSelf(), fresh.ActiveSelf()) << where;
    EXPECT_EQ(placed.Layer(), fresh.Layer()) << where;
    // The root is exempt because a placed ware has been moved to its place on a shelf; everything
    // below it must keep the template's local values.
    if (!root) {
        const platform::Transform& a = fresh.GetTransform();
        const platform::Transform& b = placed.GetTransform();
        EXPECT_TRUE(SameBits(a.LocalPosition(), b.LocalPosition())) << where;
        EXPECT_TRUE(SameBits(a.LocalRotation(), b.LocalRotation())) << where;
        EXPECT_TRUE(SameBits(a.LocalScale(), b.LocalScale())) << where;
    }
    // A placed root carries one component more than its template. Matching by index below needs
    // the template's components to come first and in the same order. An ASSERT here ends just this
    // call, so the caller goes on with the next sibling.
    ASSERT_EQ(placed.Components().size(), fresh.Components().size() + (root ? 1u : 0u)) << where;
    for (std::size_t i = 0; i < fresh.Components().size(); ++i) {
        const platform::Component& from = *fresh.Components()[i];
        const platform::Component& to = *placed.Components()[i];
        // Equal type IDs are what make the static_casts below valid.
        ASSERT_EQ(to.GetTypeId(), from.GetTypeId()) << where;
        if (const auto* visual = dynamic_cast<const platform::MeshVisual*>(&from)) {
            const auto& other = static_cast<const platform::MeshVisual&>(to);
            const platform::Color paint = visual->GetColor();
            EXPECT_EQ(other.GetColor(),
                (platform::Color{paint.r * tint.r, paint.g * tint.g, paint.b * tint.b, paint.a * tint.a}))
                << where;
            EXPECT_EQ(other.GetMesh(), visual->GetMesh()) << where;
            EXPECT_EQ(other.GetMaterial(), visual->GetMaterial()) << where;
            // Visibility is compared with the ware's state rather than the template's, since rows
            // further back are switched off.
            EXPECT_EQ(other.Enabled(), visible) << where;
        } else if (const auto* box = dynamic_cast<const platform::BoxShape*>(&from)) {
            const auto& other = static_cast<const platform::BoxShape&>(to);
            EXPECT_TRUE(SameBits(other.Center(), box->Center())) << where;
            EXPECT_TRUE(SameBits(other.Size(), box->Size())) << where;
            EXPECT_EQ(other.Enabled(), box->Enabled()) << where;
        } else if (const auto* patch = dynamic_cast<const platform::ContactShadow*>(&from)) {
            const auto& other = static_cast<const platform::ContactShadow&>(to);
            EXPECT_TRUE(SameBits(other.Size(), patch->Size())) << where;
            EXPECT_EQ(other.Strength(), patch->Strength()) << where;
        }
    }
    // Guards the indexing below, where children are paired by position.
    ASSERT_EQ(placed.ChildCount(), fresh.ChildCount()) << where;
    for (std::size_t i = 0; i < fresh.ChildCount(); ++i) {
        // Children are never the root, so their transforms are compared. The label grows into a
        // path, such as "seed 1 ware 4/Model", that leads to the part that differs.
        ExpectBuiltLike(
            fresh.Child(i), placed.Child(i), tint, visible, false, where + "/" + fresh.Child(i).Name());
    }
}

TEST_F(AuthoredBoards, EveryWareOnTheLargestBoardIsWhatItsTemplateBuilds)
{
    testing::BoardWorld world(kAssets);
    world.host.setting = setting;
    LevelCatalog::UseSource(std::make_unique<EngineLevelSource>(kAssets));
    BoardGenerator& board = *world.board;
    board.productSetData = products;
    std::int32_t largest = levels.begin()->first;
    for (const auto& [number, level] : levels) {
        // The strict comparison keeps the lowest level number when several levels share the
        // largest count.
        if (level.totalProductCount > levels.at(largest).totalProductCount) {
            largest = number;
        }
    }
    world.host.level = largest;
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        board.CleanBoard();
        world.engine.FlushRemovals();
        platform::Random::Seed(seed);
        ASSERT_TRUE(board.GenBoard());
        // Lets nodes removed during generation disappear before the lookup below, which could
        // otherwise still find them.
        world.engine.FlushRemovals();
        EXPECT_EQ(world.engine.FindNode("WareModels"), nullptr) << "the built models go with the load";
        std::set<std::int32_t> seen;
        for (WaresController* ware : AllWares(board)) {
            seen.insert(ware->waresID);
            platform::Node& fresh = world.engine.CreateFromTemplate(BoardGenerator::WaresPath(ware->waresID));
            // Tint and visibility come from the ware itself, so this proves that its parts agree
            // with it, not that the row got the right tint; BoardGeneratorTest covers that rule.
            ExpectBuiltLike(fresh, ware->GetNode(), ware->Tint(), ware->IsVisible(), true,
                "seed " + std::to_string(seed) + " ware " + fresh.Name());
            fresh.Remove();
        }
        EXPECT_GE(seen.size(), 2u);
        world.engine.FlushRemovals();
    }
}

TEST_F(AuthoredBoards, TuningRecordHasWhatTheBoardAndTheRankingNeed)
{
    // An exact value, since the board tests index three columns in a row.
    EXPECT_EQ(setting.colSizeMax, 3);
    EXPECT_GT(setting.tileSizeX, 0.0f);
    EXPECT_GT(setting.tileSizeY, 0.0f);
    EXPECT_GT(setting.tileSizeZ, 0.0f);
    EXPECT_GT(setting.luckySpinProgressMax, 0);
    EXPECT_GT(setting.rewardVictoryProgressMax, 0);
    EXPECT_GT(setting.rankStep, 0);
    EXPECT_GT(setting.rankRewardBonus, 0);
    EXPECT_GT(setting.openChestNumber, 0);
    EXPECT_EQ(setting.rankingSize, 50);
    EXPECT_FALSE(setting.openChestReward.empty());
    EXPECT_FALSE(setting.unlockStampReward.empty());
    // A random level skips the first set, so three sets leave at least two to draw from.
    EXPECT_GE(products.productSetList.size(), 3u);
}

} // namespace
} // namespace tarvo
