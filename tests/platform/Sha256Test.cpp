/*
 * Compares Sha256Hex with known digests, written as lowercase hex, for short, empty, long and
 * non-ASCII messages.
 */
#include "platform/Sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(Sha256Test, StandardVectors)
{
    // The 56-byte message does not fit one 64-byte block once the padding byte and the 8-byte
    // length are added, so it exercises a second block. The million letters exercise many.
    const std::pair<std::string, std::string> vectors[] = {
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& [message, digest] : vectors) {
        // Cuts the trace so that a failure does not print a million letters.
        SCOPED_TRACE(message.substr(0, 60));
        EXPECT_EQ(Sha256Hex(message), digest);
    }
}

TEST(Sha256Test, HashesTheUtf8BytesIncludingZeroBytes)
{
    // U+00E9 as its two UTF-8 bytes, and a text whose zero byte must not end it.
    EXPECT_EQ(Sha256Hex("\xC3\xA9"), "4a99557e4033c3539de2eb65472017cad5f9557f7a0625a09f1c3f6e2ba69c4c");
    // The explicit length keeps all three bytes; without it the string would end after "a".
    EXPECT_EQ(Sha256Hex(std::string("a\0b", 3)),
        "59b271ae1bbcb1d31d41929817f4b16fb439eb4f31520b5ad1d5ce98920a7138");
}

} // namespace
} // namespace platform
