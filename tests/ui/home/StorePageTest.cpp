// The store page: every buy-like button opens the store panel once and buys nothing; restore only
// explains.

#include "HomeScene.h"

#include "ui/home/StoreLayer.h"
#include "ui/views/SliderView.h"

namespace tarvo {
namespace {

class StorePage : public test::HomeScene { };

TEST_F(StorePage, BuyButtonsOpenTheStoreOnceAndBuyNothing)
{
    home->sliderView->ShowNodeByIndex(0);
    Seconds(1.0);
    StoreLayer* page = engine.FindComponent<StoreLayer>(true);
    ASSERT_NE(page, nullptr);
    const std::int32_t coins = Counter("Coin");
    const std::int64_t revision = Revision();
    int expected = storeOpened;
    for (const char* button : {"OpenStore", "FreeCoin", "RemoveAds"}) {
        SCOPED_TRACE(button);
        platform::Node* node = page->GetNode().FindChild(button);
        ASSERT_NE(node, nullptr);
        Tap(*node);
        EXPECT_EQ(storeOpened, ++expected);
    }
    platform::Node* restore = page->GetNode().FindChild("Restore");
    ASSERT_NE(restore, nullptr);
    Tap(*restore);
    EXPECT_EQ(storeOpened, expected);
    EXPECT_EQ(Counter("Coin"), coins);
    EXPECT_EQ(Revision(), revision);
}

} // namespace
} // namespace tarvo
