/*
 * Builds a level's board in steps that hand their results on through currentLv, layout and the
 * shelf and template lists. The scene supplies the shelf counts, the product set supplies ids and
 * templates, the layout turns both into rows of ids, and the last step puts a ware at each filled
 * place. The steps must run in GenBoard's order, since later ones rely on checks and values from
 * earlier ones. A step fails by throwing; GenBoard catches that, reports it with the asset named
 * in loading, and clears away the half-built board.
 */
#include "board/BoardGenerator.h"

#include "board/BoardHost.h"
#include "board/GamePlaySetting.h"
#include "board/ShelfContainer.h"
#include "board/ShelfController.h"
#include "board/WaresController.h"
#include "level/EngineLevelSource.h"
#include "level/LevelCatalog.h"
#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "platform/engine/Engine.h"
#include "platform/engine/assets/Assets.h"

namespace tarvo {

namespace {

std::size_t Index(std::int32_t value)
{
    // A negative value would wrap to a huge index, so PlaceWare tests for -1 before converting.
    return static_cast<std::size_t>(value);
}

// The object name a template gives its root: its "name", else the file name.
std::string TemplateName(const nlohmann::ordered_json& description, const std::string& path)
{
    // A "name" that is not a string counts as missing.
    if (const auto name = description.find("name"); name != description.end() && name->is_string()) {
        return name->get<std::string>();
    }
    // "Wares/12/12" gives "12". Without a slash the search returns npos, and adding 1 wraps to 0,
    // which keeps the whole path.
    return path.substr(path.find_last_of('/') + 1);
}

} // namespace

std::string BoardGenerator::WaresPath(std::int32_t productID)
{
    const std::string id = std::to_string(productID);
    return "Wares/" + id + "/" + id;
}

// Throws when no host is installed, so callers need no null check and GenBoard reports it like any
// other failure.
BoardHost& BoardGenerator::Host() const
{
    BoardHost* host = BoardHost::Installed();
    if (host == nullptr) {
        throw platform::InvalidOperationError("The board has no game manager.");
    }
    return *host;
}

bool BoardGenerator::GenBoard()
{
    // Cleared so that a failure before the first load is not blamed on a file from an earlier
    // generation.
    loading.clear();
    try {
        // The stored error is thrown again inside the try, so it takes the same path of logging
        // and cleaning as a fault met while building.
        if (contentFault) {
            loading = contentFaultFile;
            std::rethrow_exception(contentFault);
        }
        LoadScene();
        LoadProduct();
        GenMap();
        GetSelfContainerList();
        GenerateBoard();
        // By now the wares on the board are finished copies, so the models they came from can go.
        DropWareModels();
        return true;
    } catch (const std::exception& error) {
        platform::Log::Error("Level generation failed: " + std::string(platform::ErrorTypeName(error)));
        // The type name alone does not say what to mend: this line names the file and the
        // fault. Messages of the asset loader already begin with the file.
        const std::string message = error.what();
        // Avoids naming the file twice. With loading "GameLevels", the message "bad id" becomes
        // "GameLevels: bad id", while one that already starts with "GameLevels:" is logged
        // unchanged.
        if (loading.empty() || message.starts_with(loading + ":")) {
            platform::Log::Error("Level generation fault: {}", message);
        } else {
            platform::Log::Error("Level generation fault: {}: {}", loading, message);
        }
        // The shelf scene and some wares may already exist at this point, so a failed build is
        // removed in the same way as a finished one.
        CleanBoard();
        return false;
    }
}

platform::Node& BoardGenerator::ShelvesNode() const
{
    platform::Node* root = shelfRoot.Get();
    if (root == nullptr || root->ChildCount() == 0) {
        throw platform::FormatError("A shelf scene holds its shelves under its first child.");
    }
    return root->Child(0);
}

void BoardGenerator::LoadScene()
{
    // Comes before the catalog is asked for the level, so that a level source is in place by then.
    EngineLevelSource::InstallIfNone(GetEngine().GetAssets());
    loading = "GameLevels";
    currentLv = LevelCatalog::Resolve(Host().CurrentLevel());
    const std::string path = LevelCatalog::ScenePath(currentLv.sceneID);
    // Set before the existence check, so that the failure line names the missing file.
    loading = platform::Assets::Label(path, ".json");
    if (!GetEngine().GetAssets().Exists(path)) {
        throw platform::InvalidOperationError("Shelf asset is missing.");
    }
    shelfRoot = &GetEngine().CreateFromTemplate(path, &GetNode());

    // The layout object is reused from level to level, so the counts start again from zero.
    layout.shelfCount = 0;
    layout.singlePushCount = 0;
    const platform::Node& shelves = ShelvesNode();
    for (std::size_t i = 0; i < shelves.ChildCount(); ++i) {
        const ShelfController* shelf = shelves.Child(i).GetComponent<ShelfController>();
        // Checking every shelf here lets GetSelfContainerList use the component without testing
        // for null.
        if (shelf == nullptr) {
            throw platform::FormatError("Every shelf of a shelf scene needs a ShelfController.");
        }
        if (shelf->type == ShelfType::SINGLE) {
            ++layout.singlePushCount;
        } else {
            ++layout.shelfCount;
        }
    }
    // Only a starting value from the level record; LoadProduct replaces it once the number of
    // product sets is known.
    layout.shelfDeepMax = currentLv.singlePush;
    platform::Log::Info("Shelf Count " + std::to_string(layout.shelfCount));
    platform::Log::Info("Single Push Count " + std::to_string(layout.singlePushCount));
}

void BoardGenerator::LoadProduct()
{
    loading = "settings/ProductSet.json";
    if (!productSetData || productSetData->productSetList.empty()) {
        throw platform::InvalidOperationError("Product set is missing.");
    }
    const std::vector<ProductItem>& sets = productSetData->productSetList;
    std::size_t setIndex = 0;
    if (currentLv.dynamicProductSet == kRandomProductSetID) {
        // The first set is kept for the levels that name it: a random pick never lands on it
        // when there are others.
        const auto n = static_cast<std::int32_t>(sets.size());
        // With a single set there is nothing else to pick, so index 0 is used and no random number
        // is drawn.
        setIndex = n > 1 ? Index(platform::Random::Range(1, n)) : 0;
    } else {
        // If two sets share an ID, the first one is taken.
        const auto found = std::find_if(sets.begin(), sets.end(),
            [this](const ProductItem& item) { return item.ID == currentLv.dynamicProductSet; });
        if (found == sets.end()) {
            throw platform::InvalidOperationError("Product set is invalid.");
        }
        setIndex = static_cast<std::size_t>(found - sets.begin());
    }
    const ProductItem& chosen = sets[setIndex];
    if (chosen.productList.empty()) {
        throw platform::InvalidOperationError("Product set is invalid.");
    }
    // The templates are added below in the order of this list, so one index serves both. PlaceWare
    // depends on that.
    layout.productIDList = chosen.productList;
    waresTemplateList.clear();
    platform::Assets& assets = GetEngine().GetAssets();
    for (const std::int32_t id : layout.productIDList) {
        const std::string path = WaresPath(id);
        loading = platform::Assets::Label(path, ".json");
        if (!assets.Exists(path)) {
            throw platform::InvalidOperationError("Product asset is missing.");
        }
        auto description = assets.LoadTemplate(path);
        // Braces evaluate their parts from left to right, so TemplateName reads the description
        // before it is moved away. The model starts empty and is built when the first ware needs
        // it.
        waresTemplateList.push_back(
            WaresTemplate{path, TemplateName(*description, path), std::move(description), {}});
    }
    // The layout and the places come from the record and the shelves of the scene.
    loading = platform::Assets::Label(LevelCatalog::ScenePath(currentLv.sceneID), ".json");
    layout.productPairCount = currentLv.totalProductCount;
    // Single shelves do not count here: a scene that has only those is refused before the count is
    // passed to DeepMaxFor.
    if (layout.shelfCount <= 0) {
        throw platform::InvalidOperationError("No triple shelves.");
    }
    layout.shelfDeepMax
        = BoardLayout::DeepMaxFor(layout.shelfDeepMax, layout.productPairCount, layout.shelfCount);
}

void BoardGenerator::GenMap()
{
    // Works on the shelf counts, depth and product ids that the two loading steps have stored in
    // layout.
    layout.GenMap(currentLv.ID, currentLv.roundsEmptyPlaceCount);
}

void BoardGenerator::GetSelfContainerList()
{
    const GamePlaySetting& setting = Host().PlaySetting();
    const platform::Node& shelves = ShelvesNode();
    for (std::size_t i = 0; i < shelves.ChildCount(); ++i) {
        ShelfController* shelf = shelves.Child(i).GetComponent<ShelfController>();
        // Must run before GenerateBoard, because PlaceWare looks up the shelf's slots and their
        // place markers.
        shelf->GenerateWarePoint(setting, layout.shelfDeepMax);
        if (shelf->type == ShelfType::SINGLE) {
            singlePushControllerList.emplace_back(shelf);
        } else {
            // Both lists keep the scene's order, which ties the k-th triple shelf to the k-th cell
            // of the layout. They are appended to and not cleared here, so CleanBoard has to run
            // between two boards.
            shelfControllerList.emplace_back(shelf);
        }
    }
}

std::int32_t BoardGenerator::GetProductIndex(std::int32_t productPara) const
{
    for (std::size_t i = 0; i < layout.productIDList.size(); ++i) {
        if (layout.productIDList[i] == productPara) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

// Puts one ware at a row and column of a shelf, or records an empty place. Entries are appended to
// the row, so callers must go through the columns in ascending order for an entry's position to
// match its column.
void BoardGenerator::PlaceWare(
    ShelfController& shelf, std::int32_t productID, std::int32_t row, std::int32_t column)
{
    ShelfSlot& slot = shelf.shelfSlotList.at(Index(row));
    const std::int32_t i = GetProductIndex(productID);
    if (i < 0) {
        // The null entry holds the empty place, so that later wares of the row keep their column
        // positions.
        slot.waresInRowSlot.emplace_back(nullptr);
        return;
    }
    WaresTemplate& source = waresTemplateList.at(Index(i));
    // The ware's id comes from the template's name and not from productID, so a name that is not a
    // number is refused.
    const auto waresID = platform::ParseInt32(source.name);
    if (!waresID) {
        throw platform::FormatError("A ware template's name is not its product id.");
    }
    platform::Node* marker = slot.warePointList.at(Index(column)).Get();
    if (marker == nullptr) {
        throw platform::InvalidOperationError("A place marker is gone.");
    }
    // The copy starts without a parent, takes the marker's position and the identity rotation (w
    // is 1), and only then goes under the shelf's container.
    platform::Node& ware = GetEngine().CreateCopy(WareModel(source), nullptr);
    WaresController& controller = ware.AddComponent<WaresController>();
    ware.GetTransform().SetPosition(marker->GetTransform().Position());
    ware.GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    ware.SetParent(&shelf.container->GetNode(), true);
    // The id is set before InitWares, and the shelf, column and row before ApplyRowDisplay; keep
    // this order when adding fields.
    controller.waresID = *waresID;
    controller.InitWares();
    controller.shelfController = &shelf;
    controller.colID = column;
    controller.deptID = row;
    controller.ApplyRowDisplay();
    slot.waresInRowSlot.emplace_back(controller);
}

platform::Node& BoardGenerator::WareModel(WaresTemplate& source)
{
    // Each product's description is turned into a node once per board; later wares of that product
    // reuse it.
    if (platform::Node* built = source.model.Get()) {
        return *built;
    }
    platform::Engine& engine = GetEngine();
    if (modelHolder.Get() == nullptr) {
        platform::Node& holder = engine.CreateNode("WareModels");
        // Switched off before the first model is built under it, so no model is active in the
        // scene.
        holder.SetActive(false);
        modelHolder = &holder;
    }
    platform::Node& built = engine.CreateFromDescription(*source.description, source.path, modelHolder.Get());
    source.model = &built;
    return built;
}

// Called after a successful build and again from CleanBoard, so it must cope with models and a
// holder that are already gone.
void BoardGenerator::DropWareModels()
{
    for (WaresTemplate& source : waresTemplateList) {
        source.model.Reset();
    }
    if (platform::Node* holder = modelHolder.Get()) {
        // Takes the models under it along; the wares on the board hang under their shelves and
        // stay.
        holder->Remove();
    }
    modelHolder.Reset();
}

void BoardGenerator::GenerateBoard()
{
    for (std::size_t k = 0; k < shelfControllerList.size(); ++k) {
        ShelfController& shelf = *shelfControllerList[k];
        const ShelfCell& cell = layout.cellListData.at(k);
        for (std::int32_t r = 0; r < shelf.deptSize; ++r) {
            const ShelfTile& tile = cell.shelfTileList.at(Index(r));
            for (std::int32_t c = 0; c < shelf.colSize; ++c) {
                // Guards the plain index below. A layout row may be longer than the shelf is wide,
                // but not shorter.
                if (Index(c) >= tile.tileList.size()) {
                    throw platform::ArgumentError("A row has more columns than its layout.");
                }
                PlaceWare(shelf, tile.tileList[Index(c)], r, c);
            }
        }
        // Runs after the shelf's last row is placed, since PlaceWare needs the slots at their
        // original row numbers.
        shelf.CleanEmptyRow();
    }
    if (layout.singlePushCount <= 0) {
        return;
    }
    for (std::size_t k = 0; k < singlePushControllerList.size(); ++k) {
        ShelfController& shelf = *singlePushControllerList[k];
        for (std::int32_t r = 0; r < ShelfController::kSinglePushRows; ++r) {
            // Shelf k starts at entry 4k of one flat list: row 1 of shelf 2 reads entry 9.
            const std::size_t entry = 4 * k + Index(r);
            if (entry >= layout.singlePushTileList.size()) {
                throw platform::ArgumentError("The layout ran out of product ids.");
            }
            // A single shelf has one place per row, hence column 0. Its empty rows are not cleaned
            // as those of triple shelves are.
            PlaceWare(shelf, layout.singlePushTileList[entry], r, 0);
        }
    }
}

void BoardGenerator::CleanBoard()
{
    if (platform::Node* root = shelfRoot.Get()) {
        // Switched off first, so the old board is out of play before its node is removed.
        root->SetActive(false);
        root->Remove();
    }
    shelfRoot.Reset();
    DropWareModels();
    shelfControllerList.clear();
    singlePushControllerList.clear();
    // The level record and the product sets are kept; only what belongs to the built board is
    // emptied.
    waresTemplateList.clear();
    layout.productIDList.clear();
    layout.Clear();
    // The selection referred to a ware and a shelf of the removed board, so it is dropped with
    // them.
    currentSelectWares.Reset();
    currentTargetShelf.Reset();
}

} // namespace tarvo
