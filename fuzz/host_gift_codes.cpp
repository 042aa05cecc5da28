// Feeds arbitrary bytes to LocalHost's gift-code file reader. A file is read whole or refused
// with a format or syntax error; every code it accepts is usable as read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzStorage.h"
#include "platform/Errors.h"
#include "services/host/LocalHostFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        for (const tarvo::HostGiftCode& code : tarvo::LocalHostFiles::ReadGiftCodes(text)) {
            if (tarvo::LocalHostFiles::NormalCode(code.code).empty() || code.perAccount < 1
                || (code.total && *code.total < 0)) {
                fuzzing::Fail("a broken gift code was accepted");
            }
        }
    } catch (const platform::FormatError&) {
    } catch (const platform::JsonSyntaxError&) {
    }
    // The time reader never throws and never reads past its text.
    static_cast<void>(tarvo::LocalHostFiles::ParseUtc(text));
    return 0;
}
