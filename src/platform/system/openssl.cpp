/*
 * Opens OpenSSL 3 while the program runs, when it is first needed, and offers its functions
 * through two tables of pointers. Each table sits beside the shared object that it was filled
 * from, in a function-local static, so the first call loads and later calls return the same table.
 * `libssl` always goes through `libcrypto` first. A separate flag tells whether `libcrypto` has
 * been opened, without opening it.
 */
#include "platform/system/openssl.h"

#include "base/verify.h"
#include "platform/system/shared_object.h"

#include <atomic>

namespace {

// The object is declared before the table because the table's initializers search it. Each
// `decltype` takes the function's type from OpenSSL's own header, so the compiler checks it
// against the pointer in `LibCrypto`; the string is not checked by the compiler and has to match
// by hand. The initializers must follow the order of the fields in `LibCrypto`. A new function
// needs a field there and a line here.
struct OpenedCrypto {
    // The number is part of the library's binary interface: another major version has another file
    // name, and its functions need not match the headers used here.
    SharedObject object{"libcrypto.so.3"};
    // Some familiar calls are macros and have no symbol to look up. `BN_num_bytes`, for one, is
    // worked out from `BN_num_bits`, so the function beneath is what the table needs.
    LibCrypto functions{
        .BIO_new = object.find<decltype(::BIO_new)>("BIO_new"),
        .BIO_read_ex = object.find<decltype(::BIO_read_ex)>("BIO_read_ex"),
        .BIO_s_mem = object.find<decltype(::BIO_s_mem)>("BIO_s_mem"),
        .BIO_write = object.find<decltype(::BIO_write)>("BIO_write"),
        .BN_CTX_free = object.find<decltype(::BN_CTX_free)>("BN_CTX_free"),
        .BN_CTX_new = object.find<decltype(::BN_CTX_new)>("BN_CTX_new"),
        .BN_add = object.find<decltype(::BN_add)>("BN_add"),
        .BN_bin2bn = object.find<decltype(::BN_bin2bn)>("BN_bin2bn"),
        .BN_bn2bin = object.find<decltype(::BN_bn2bin)>("BN_bn2bin"),
        .BN_bn2binpad = object.find<decltype(::BN_bn2binpad)>("BN_bn2binpad"),
        .BN_check_prime = object.find<decltype(::BN_check_prime)>("BN_check_prime"),
        .BN_clear_free = object.find<decltype(::BN_clear_free)>("BN_clear_free"),
        .BN_cmp = object.find<decltype(::BN_cmp)>("BN_cmp"),
        .BN_free = object.find<decltype(::BN_free)>("BN_free"),
        .BN_is_odd = object.find<decltype(::BN_is_odd)>("BN_is_odd"),
        .BN_mod_exp = object.find<decltype(::BN_mod_exp)>("BN_mod_exp"),
        .BN_mod_exp_mont_consttime = object.find<decltype(::BN_mod_exp_mont_consttime)>("BN_mod_exp_mont_consttime"),
        .BN_mod_word = object.find<decltype(::BN_mod_word)>("BN_mod_word"),
        .BN_mul = object.find<decltype(::BN_mul)>("BN_mul"),
        .BN_new = object.find<decltype(::BN_new)>("BN_new"),
        .BN_nnmod = object.find<decltype(::BN_nnmod)>("BN_nnmod"),
        .BN_num_bits = object.find<decltype(::BN_num_bits)>("BN_num_bits"),
        .BN_rshift1 = object.find<decltype(::BN_rshift1)>("BN_rshift1"),
        .BN_set_bit = object.find<decltype(::BN_set_bit)>("BN_set_bit"),
        .BN_set_word = object.find<decltype(::BN_set_word)>("BN_set_word"),
        .BN_sub = object.find<decltype(::BN_sub)>("BN_sub"),
        .ERR_clear_error = object.find<decltype(::ERR_clear_error)>("ERR_clear_error"),
        .ERR_peek_last_error = object.find<decltype(::ERR_peek_last_error)>("ERR_peek_last_error"),
        .ERR_reason_error_string = object.find<decltype(::ERR_reason_error_string)>("ERR_reason_error_string"),
        .EVP_CIPHER_CTX_free = object.find<decltype(::EVP_CIPHER_CTX_free)>("EVP_CIPHER_CTX_free"),
        .EVP_CIPHER_CTX_new = object.find<decltype(::EVP_CIPHER_CTX_new)>("EVP_CIPHER_CTX_new"),
        .EVP_CIPHER_CTX_set_padding = object.find<decltype(::EVP_CIPHER_CTX_set_padding)>("EVP_CIPHER_CTX_set_padding"),
        .EVP_CipherInit_ex = object.find<decltype(::EVP_CipherInit_ex)>("EVP_CipherInit_ex"),
        .EVP_CipherUpdate = object.find<decltype(::EVP_CipherUpdate)>("EVP_CipherUpdate"),
        .EVP_aes_256_cbc = object.find<decltype(::EVP_aes_256_cbc)>("EVP_aes_256_cbc"),
        .EVP_aes_256_ecb = object.find<decltype(::EVP_aes_256_ecb)>("EVP_aes_256_ecb"),
        .EVP_sha512 = object.find<decltype(::EVP_sha512)>("EVP_sha512"),
        .OPENSSL_thread_stop = object.find<decltype(::OPENSSL_thread_stop)>("OPENSSL_thread_stop"),
        .OpenSSL_version = object.find<decltype(::OpenSSL_version)>("OpenSSL_version"),
        .PKCS5_PBKDF2_HMAC = object.find<decltype(::PKCS5_PBKDF2_HMAC)>("PKCS5_PBKDF2_HMAC"),
        .X509_VERIFY_PARAM_set1_ip_asc =
            object.find<decltype(::X509_VERIFY_PARAM_set1_ip_asc)>("X509_VERIFY_PARAM_set1_ip_asc"),
        .X509_verify_cert_error_string =
            object.find<decltype(::X509_verify_cert_error_string)>("X509_verify_cert_error_string"),
    };
};

// Built like `OpenedCrypto`, with the same rules for the order of its members and fields.
// Functions that handle certificates, such as `X509_verify_cert_error_string`, belong to the other
// library and are found in its table, though they are used together with these.
struct OpenedSsl {
    SharedObject object{"libssl.so.3"};
    // `SSL_CTX_ctrl` and `SSL_ctrl` stand for a family of macros: `SSL_CTX_set_min_proto_version`
    // goes through the first and `SSL_set_tlsext_host_name` through the second.
    LibSsl functions{
        .SSL_CTX_ctrl = object.find<decltype(::SSL_CTX_ctrl)>("SSL_CTX_ctrl"),
        .SSL_CTX_free = object.find<decltype(::SSL_CTX_free)>("SSL_CTX_free"),
        .SSL_CTX_load_verify_file = object.find<decltype(::SSL_CTX_load_verify_file)>("SSL_CTX_load_verify_file"),
        .SSL_CTX_new = object.find<decltype(::SSL_CTX_new)>("SSL_CTX_new"),
        .SSL_CTX_set_ciphersuites = object.find<decltype(::SSL_CTX_set_ciphersuites)>("SSL_CTX_set_ciphersuites"),
        .SSL_CTX_set_default_verify_paths =
            object.find<decltype(::SSL_CTX_set_default_verify_paths)>("SSL_CTX_set_default_verify_paths"),
        .SSL_CTX_set_verify = object.find<decltype(::SSL_CTX_set_verify)>("SSL_CTX_set_verify"),
        .SSL_connect = object.find<decltype(::SSL_connect)>("SSL_connect"),
        .SSL_ctrl = object.find<decltype(::SSL_ctrl)>("SSL_ctrl"),
        .SSL_free = object.find<decltype(::SSL_free)>("SSL_free"),
        .SSL_get0_param = object.find<decltype(::SSL_get0_param)>("SSL_get0_param"),
        .SSL_get_error = object.find<decltype(::SSL_get_error)>("SSL_get_error"),
        .SSL_get_rbio = object.find<decltype(::SSL_get_rbio)>("SSL_get_rbio"),
        .SSL_get_shutdown = object.find<decltype(::SSL_get_shutdown)>("SSL_get_shutdown"),
        .SSL_get_verify_result = object.find<decltype(::SSL_get_verify_result)>("SSL_get_verify_result"),
        .SSL_get_wbio = object.find<decltype(::SSL_get_wbio)>("SSL_get_wbio"),
        .SSL_is_init_finished = object.find<decltype(::SSL_is_init_finished)>("SSL_is_init_finished"),
        .SSL_new = object.find<decltype(::SSL_new)>("SSL_new"),
        .SSL_read_ex = object.find<decltype(::SSL_read_ex)>("SSL_read_ex"),
        .SSL_set1_host = object.find<decltype(::SSL_set1_host)>("SSL_set1_host"),
        .SSL_set_bio = object.find<decltype(::SSL_set_bio)>("SSL_set_bio"),
        .SSL_set_hostflags = object.find<decltype(::SSL_set_hostflags)>("SSL_set_hostflags"),
        .SSL_shutdown = object.find<decltype(::SSL_shutdown)>("SSL_shutdown"),
        .SSL_write_ex = object.find<decltype(::SSL_write_ex)>("SSL_write_ex"),
        .TLS_client_method = object.find<decltype(::TLS_client_method)>("TLS_client_method"),
    };
};

} // namespace

namespace {

// Kept apart from the static in `libcrypto`, which cannot be asked about without creating it.
// Atomic, as one thread may open the library while another asks.
std::atomic<bool> crypto_opened = false;

} // namespace

// The reference stays good until the statics are destroyed at the end of the program, so callers
// may keep it. The first call costs the load and all the lookups; if several threads make it at
// once, one does the work and the others wait.
const LibCrypto& libcrypto() {
    static const OpenedCrypto opened;
    // Asked after the whole table has been filled, and again at each call, since the static is
    // built just once whatever the outcome.
    VERIFY(opened.object.complete(), "Corvalen needs OpenSSL 3: libcrypto.so.3 did not open");
    // Relaxed order is enough because the flag hands over no data: whoever wants the functions
    // still calls `libcrypto`, and the static's own initialization makes the table visible to that
    // thread.
    crypto_opened.store(true, std::memory_order_relaxed);
    return opened.functions;
}

// Lets a caller skip work that matters only once OpenSSL is in use, without causing the load
// itself. While another thread is still in its first `libcrypto` call, the answer is false.
bool libcrypto_is_open() {
    return crypto_opened.load(std::memory_order_relaxed);
}

const LibSsl& libssl() {
    // `libssl` depends on `libcrypto`, so opening that first gives its absence its own message and
    // sets the flag as well. It also fixes the end: statics are destroyed in reverse order, so
    // `OpenedSsl` goes before the `OpenedCrypto` that it relies on.
    libcrypto();
    static const OpenedSsl opened;
    VERIFY(opened.object.complete(), "Corvalen needs OpenSSL 3: libssl.so.3 did not open");
    return opened.functions;
}
