#include "ui/album/AlbumPictures.h"

#include "platform/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/UiImage.h"

#include <set>

namespace tarvo {

namespace AlbumPictures {

bool SetPicture(platform::UiImage& image, const std::string& path)
{
    if (image.Sprite() == path) {
        return true;
    }
    if (!image.GetEngine().GetAssets().Exists(path)) {
        // Once per path: a page redraws after every profile change.
        static std::set<std::string> reported;
        if (reported.insert(path).second) {
            platform::Log::Warning("Album picture missing: {}", path);
        }
        image.SetSprite("");
        return false;
    }
    image.SetSprite(path);
    return true;
}

} // namespace AlbumPictures

} // namespace tarvo
