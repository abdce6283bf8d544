// OpenSSL's own IGE is deprecated, but it is the yardstick.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "crypto/aes_ige.h"
#include "figures.h"

#include <openssl/aes.h>

namespace {

void openssl_there_and_back(Bytes& data, const IgeKey& ige) {
    for (const int direction : {AES_ENCRYPT, AES_DECRYPT}) {
        AES_KEY schedule;
        (direction == AES_ENCRYPT ? AES_set_encrypt_key : AES_set_decrypt_key)(ige.key.data(), 256, &schedule);
        IgeIv iv = ige.iv;
        AES_ige_encrypt(data.data(), data.data(), data.size(), &schedule, iv.data(), direction);
    }
}

} // namespace

int main() {
    constexpr int runs = 200;
    Bytes file_part(256 * 1024);
    IgeKey ige;
    if (!cv_random(file_part) || !cv_random(ige.key) || !cv_random(ige.iv))
        return 1;

    // In turns (see `best_in_turns`), on the same part, which stays in the processor's caches for both.
    const auto [ours, theirs] = best_in_turns(
        runs,
        [&] {
            return seconds_of([&] {
                ige.encrypt(file_part);
                ige.decrypt(file_part);
            });
        },
        [&] { return seconds_of([&] { openssl_there_and_back(file_part, ige); }); });
    print_figure("ige_vs_openssl", theirs / ours);
}
