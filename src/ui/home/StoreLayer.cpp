#include "ui/home/StoreLayer.h"

#include "platform/engine/Node.h"
#include "ui/home/HomeParts.h"

namespace tarvo {

StoreLayer& StoreLayer::Create(platform::Node& parent)
{
    platform::Node& page = HomeParts::Page(parent, "StorePage");
    HomeParts::Heading(page, "Store");
    return page.AddComponent<StoreLayer>();
}

} // namespace tarvo
