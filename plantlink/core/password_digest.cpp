/*
 * Computes an MD5 digest through OpenSSL and spells it as hexadecimal in a caller's fixed array;
 * the string version wraps that and wipes its intermediate array.
 */
#include "plantlink/core/password_digest.h"

#include <openssl/evp.h>

#include <memory>

#include "platform/secret_memory.h"

namespace plantlink {

bool digestPassword(std::string_view password, PasswordDigest& out) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // Freeing the context clears the hashing state, which holds the password.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The chain stops at the first failure, so a null context reaches no digest call and out stays
    // unwritten.
    const bool made = ctx && EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) == 1 &&
                      EVP_DigestUpdate(ctx.get(), password.data(), password.size()) == 1 &&
                      EVP_DigestFinal_ex(ctx.get(), digest, &size) == 1 && size == 16;
    if (made) {
        static const char hex[] = "0123456789ABCDEF";
        for (unsigned i = 0; i < 16; ++i) {
            // High half first: byte 0x3A becomes '3', then 'A'.
            out[2 * i] = hex[digest[i] >> 4];
            out[2 * i + 1] = hex[digest[i] & 15];
        }
    }
    platform::wipe(digest, sizeof digest);
    return made;
}

std::string passwordDigest(std::string_view password) {
    PasswordDigest digest{};
    // Empty text means failure, since even an empty password yields 32 digits.
    if (!digestPassword(password, digest)) return {};
    std::string text(digest.begin(), digest.end());
    platform::wipe(digest.data(), digest.size());
    return text;
}

}  // namespace plantlink
