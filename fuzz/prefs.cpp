// Feeds arbitrary bytes to the preference store as its file. Whatever the file holds, the store
// opens (empty when the file is unusable), and a value set afterwards survives a reopen.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/LogCapture.h"
#include "platform/SimulatedFileSystem.h"
#include "platform/engine/app/Prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const platform::LogCapture quiet;
    platform::SimulatedFileSystem fs;
    fs.PutDurableFile("data/prefs.json", text);
    {
        platform::Prefs prefs(fs, "data/prefs.json");
        const int music = prefs.GetInt("Music", 1);
        prefs.SetInt("Music", music == 1 ? 0 : 1);
        prefs.SetString("Fuzz", text.substr(0, 16).find('\0') == std::string_view::npos ? "x" : "y");
    }
    const platform::Prefs reopened(fs, "data/prefs.json");
    if (!reopened.HasKey("Music") || !reopened.HasKey("Fuzz")) {
        std::fprintf(stderr, "a value set after opening did not survive a reopen\n");
        std::abort();
    }
    return 0;
}
