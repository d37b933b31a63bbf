/*
 * Runs the password through OpenSSL's EVP interface and spells the 16 result bytes as hexadecimal
 * text. A failing step gives an empty string, which callers can tell from a digest because that
 * has 32 characters.
 */
#include "plantlink/core/password_digest.h"

#include <openssl/evp.h>

#include <memory>

namespace plantlink {

std::string passwordDigest(std::string_view password) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), password.data(), password.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest, &size) != 1 || size != 16) {
        return {};
    }
    static const char hex[] = "0123456789ABCDEF";
    std::string out(32, '0');
    for (unsigned i = 0; i < 16; ++i) {
        // High half first: byte 0x3F becomes '3', then 'F'.
        out[2 * i] = hex[digest[i] >> 4];
        out[2 * i + 1] = hex[digest[i] & 15];
    }
    return out;
}

}  // namespace plantlink
