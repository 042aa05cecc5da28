// The game's desktop entry point. The front end owns the window and the loop; the game hands it
// its scenes through the setup function. Until the game's scenes exist it starts the demo.
#include "app/tarvo/DemoScene.h"
#include "platform/desktop/DesktopApp.h"

int main(int argc, char** argv)
{
    return platform::DesktopApp::Main(argc, argv, [](platform::Engine& engine) { return tarvo::RegisterDemoScene(engine); });
}
