#pragma once

// The board of the game scene. GenBoard turns the record of the level being played into a
// populated board: it instantiates the level's shelf scene, picks the product set and loads its
// ware templates, works out the abstract layout (BoardLayout), lays out every shelf's places and
// instantiates the wares. CleanBoard removes it again. Picking, moves and boosters work on the
// lists kept here.

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "board/BoardLayout.h"
#include "board/ProductSet.h"
#include "level/LevelData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform {
class Node;
} // namespace platform

namespace tarvo {

class BoardHost;
class ShelfController;
class WaresController;

// A ware template as loaded for the level: its asset path, its object name and its description.
// While the board is being built, model is the ware built once from the description (kept
// inactive, out of the scene); every ware of the product on the board is a copy of it.
struct WaresTemplate {
    std::string path;
    std::string name;
    std::shared_ptr<const nlohmann::ordered_json> description;
    platform::Ref<platform::Node> model;
};

class BoardGenerator final : public platform::Component {
public:
    // Set up with the scene (the asset "settings/ProductSet"); missing until then.
    std::optional<ProductSet> productSetData;
    // Set up with the scene when one of its settings files could not be read: the file and the
    // error it gave. No board is built on such content; every generation fails with that error.
    std::string contentFaultFile;
    std::exception_ptr contentFault;
    // The physics layers of shelf and ware colliders, for picking.
    std::uint32_t shelfLayerMask = 0;
    std::uint32_t waresLayerMask = 0;

    LevelData currentLv;
    // Root of the instantiated shelf scene; null when there is no board.
    platform::Ref<platform::Node> shelfRoot;
    std::vector<platform::Ref<ShelfController>> shelfControllerList;
    std::vector<platform::Ref<ShelfController>> singlePushControllerList;
    // Template of layout.productIDList[i] at index i.
    std::vector<WaresTemplate> waresTemplateList;
    // Shelf counts, depth, sets per product and the work lists of the layout.
    BoardLayout layout;

    // Picking state.
    platform::Ref<WaresController> currentSelectWares;
    platform::Ref<ShelfController> currentTargetShelf;
    glm::vec3 mousePos{0.0f};
    glm::vec3 mouseWorldPos{0.0f};
    float focusInZ = 0.0f;

    // Builds the board for the host's current level. On any failure it logs "Level generation
    // failed: " and the failure's type name, then a line that names the file being loaded and
    // the fault, cleans the board and returns false.
    [[nodiscard]] bool GenBoard();
    // Removes the board; safe when there is none.
    void CleanBoard();

    // The steps of GenBoard, in order; each raises on failure.
    void LoadScene();
    void LoadProduct();
    void GenMap();
    void GetSelfContainerList();
    void GenerateBoard();

    // The first index i with productIDList[i] == productPara, or -1 (so an empty mark gives -1).
    [[nodiscard]] std::int32_t GetProductIndex(std::int32_t productPara) const;

    // The asset path of product n's ware template: "Wares/<n>/<n>".
    [[nodiscard]] static std::string WaresPath(std::int32_t productID);

private:
    [[nodiscard]] BoardHost& Host() const;
    // The asset the generation is reading, for the failure line: set before each load.
    std::string loading;
    platform::Node& ShelvesNode() const;
    void PlaceWare(ShelfController& shelf, std::int32_t productID, std::int32_t row, std::int32_t column);
    // The product's ware as built from its description, built on first use.
    platform::Node& WareModel(WaresTemplate& source);
    // Removes the built wares once the board no longer needs them.
    void DropWareModels();
    // Inactive root holding the built wares.
    platform::Ref<platform::Node> modelHolder;
};

} // namespace tarvo
