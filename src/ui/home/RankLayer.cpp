#include "ui/home/RankLayer.h"

#include "platform/engine/Node.h"
#include "session/Theme.h"
#include "ui/home/HomeParts.h"

namespace tarvo {

RankLayer& RankLayer::Create(platform::Node& parent)
{
    platform::Node& page = HomeParts::Page(parent, "RankPage");
    HomeParts::Heading(page, "Ranking");
    Theme::Label(page,
        {.name = "Note",
            .size = {560, 80},
            .text = "The ranking boards open soon.",
            .fontSize = Theme::BodySize,
            .color = Theme::TextDark,
            .face = platform::FontFace::Regular});
    return page.AddComponent<RankLayer>();
}

} // namespace tarvo
