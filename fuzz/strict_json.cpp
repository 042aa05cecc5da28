// Feeds arbitrary bytes to the strict reader. Every text it accepts must survive the trip
// through the compact writer unchanged: that text is what profiles are stored and hashed as, so
// a value that writes differently than it reads back would corrupt a profile on its next save.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Errors.h"
#include "platform/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::JsonReadResult read;
    try {
        read = platform::ReadJson(text);
    } catch (const platform::JsonSyntaxError&) {
        return 0;
    }
    const std::string written = platform::WriteCompact(read.value);
    platform::JsonReadResult again;
    try {
        again = platform::ReadJson(written);
    } catch (const platform::JsonSyntaxError& error) {
        std::fprintf(stderr, "compact text does not read back: %s\n", error.what());
        std::abort();
    }
    if (again.trailing || !platform::DeepEqual(again.value, read.value)
        || platform::WriteCompact(again.value) != written) {
        std::fprintf(stderr, "compact text reads back as a different value\n");
        std::abort();
    }
    // The indented text must describe the same value as well.
    if (!platform::DeepEqual(platform::ReadJson(platform::WriteIndented(read.value)).value, read.value)) {
        std::fprintf(stderr, "indented text reads back as a different value\n");
        std::abort();
    }
    return 0;
}
