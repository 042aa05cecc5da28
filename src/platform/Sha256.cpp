#include "platform/Sha256.h"

#include "platform/Errors.h"

#include <array>
#include <openssl/evp.h>

namespace platform {

std::string Sha256Hex(std::string_view utf8)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(utf8.data(), utf8.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1
        || length != 32) {
        // Only a broken crypto library gets here; a wrong digest must never be written.
        throw InvalidOperationError("SHA-256 could not be computed.");
    }
    constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(64);
    for (unsigned int index = 0; index < length; ++index) {
        hex.push_back(digits[digest[index] >> 4]);
        hex.push_back(digits[digest[index] & 0x0F]);
    }
    return hex;
}

} // namespace platform
