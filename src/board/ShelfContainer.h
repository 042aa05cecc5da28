#pragma once

// Marks the first child of a shelf: the parent of the shelf's place markers and of its wares.

#include "platform/engine/Component.h"

namespace tarvo {

class ShelfContainer final : public platform::Component { };

} // namespace tarvo
