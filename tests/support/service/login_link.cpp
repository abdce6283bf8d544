/*
 * Turns the link's unpadded base64url digits into standard base64 and decodes them with OpenSSL.
 */
#include "support/service/login_link.h"

#include <gmock/gmock.h>
#include <openssl/evp.h>

#include <algorithm>

Bytes login_token_of(std::string_view link) {
    constexpr std::string_view start = "tg://login?token=";
    EXPECT_THAT(std::string(link), testing::MatchesRegex("tg://login\\?token=[A-Za-z0-9_-]+"));
    std::string digits(link.substr(start.size()));
    std::ranges::replace(digits, '-', '+');
    std::ranges::replace(digits, '_', '/');
    // Reckoned before padding, since the decoder counts padding as zero bytes: 43 digits make 32
    // bytes, but padded to 44 they decode to 33, and the last is cut off.
    const size_t size = digits.size() * 6 / 8;
    digits.resize((digits.size() + 3) / 4 * 4, '=');

    Bytes token(digits.size());
    EVP_DecodeBlock(token.data(), bytes_of(digits).data(), static_cast<int>(digits.size()));
    token.resize(size);
    return token;
}
