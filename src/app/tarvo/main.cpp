// The game's desktop entry point. The window and the game scenes come with the engine's front end;
// until then the program says what it is and stops.
#include <iostream>

int main()
{
    std::cout << "Tarvo shelf sort: the game window is not built yet.\n";
    return 0;
}
