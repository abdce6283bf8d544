#pragma once

// OpenSSL, opened when the program first needs it rather than before it starts: loading and linking the
// cryptographic library took longer than anything else that the program itself loads, and it keeps megabytes of
// tables once set up. A key exchange, the account's password, HTTPS or a processor without AES instructions opens it; a
// start with a stored login does not. Only
// the sources that call it include this.

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

/// The functions of libcrypto that the program calls.
struct LibCrypto {
    decltype(&::BIO_new) BIO_new;
    decltype(&::BIO_read_ex) BIO_read_ex;
    decltype(&::BIO_s_mem) BIO_s_mem;
    decltype(&::BIO_write) BIO_write;
    decltype(&::BN_CTX_free) BN_CTX_free;
    decltype(&::BN_CTX_new) BN_CTX_new;
    decltype(&::BN_add) BN_add;
    decltype(&::BN_bin2bn) BN_bin2bn;
    decltype(&::BN_bn2bin) BN_bn2bin;
    decltype(&::BN_bn2binpad) BN_bn2binpad;
    decltype(&::BN_check_prime) BN_check_prime;
    decltype(&::BN_clear_free) BN_clear_free;
    decltype(&::BN_cmp) BN_cmp;
    decltype(&::BN_free) BN_free;
    decltype(&::BN_is_odd) BN_is_odd;
    decltype(&::BN_mod_exp) BN_mod_exp;
    decltype(&::BN_mod_exp_mont_consttime) BN_mod_exp_mont_consttime;
    decltype(&::BN_mod_word) BN_mod_word;
    decltype(&::BN_mul) BN_mul;
    decltype(&::BN_new) BN_new;
    decltype(&::BN_nnmod) BN_nnmod;
    decltype(&::BN_num_bits) BN_num_bits;
    decltype(&::BN_rshift1) BN_rshift1;
    decltype(&::BN_set_bit) BN_set_bit;
    decltype(&::BN_set_word) BN_set_word;
    decltype(&::BN_sub) BN_sub;
    decltype(&::ERR_clear_error) ERR_clear_error;
    decltype(&::ERR_peek_last_error) ERR_peek_last_error;
    decltype(&::ERR_reason_error_string) ERR_reason_error_string;
    decltype(&::EVP_CIPHER_CTX_free) EVP_CIPHER_CTX_free;
    decltype(&::EVP_CIPHER_CTX_new) EVP_CIPHER_CTX_new;
    decltype(&::EVP_CIPHER_CTX_set_padding) EVP_CIPHER_CTX_set_padding;
    decltype(&::EVP_CipherInit_ex) EVP_CipherInit_ex;
    decltype(&::EVP_CipherUpdate) EVP_CipherUpdate;
    decltype(&::EVP_aes_256_cbc) EVP_aes_256_cbc;
    decltype(&::EVP_aes_256_ecb) EVP_aes_256_ecb;
    decltype(&::EVP_sha512) EVP_sha512;
    decltype(&::OPENSSL_thread_stop) OPENSSL_thread_stop;
    decltype(&::OpenSSL_version) OpenSSL_version;
    decltype(&::PKCS5_PBKDF2_HMAC) PKCS5_PBKDF2_HMAC;
    decltype(&::X509_VERIFY_PARAM_set1_ip_asc) X509_VERIFY_PARAM_set1_ip_asc;
    decltype(&::X509_verify_cert_error_string) X509_verify_cert_error_string;
};

/// The functions of libssl that the program calls, for HTTPS.
struct LibSsl {
    decltype(&::SSL_CTX_ctrl) SSL_CTX_ctrl;
    decltype(&::SSL_CTX_free) SSL_CTX_free;
    decltype(&::SSL_CTX_load_verify_file) SSL_CTX_load_verify_file;
    decltype(&::SSL_CTX_new) SSL_CTX_new;
    decltype(&::SSL_CTX_set_ciphersuites) SSL_CTX_set_ciphersuites;
    decltype(&::SSL_CTX_set_default_verify_paths) SSL_CTX_set_default_verify_paths;
    decltype(&::SSL_CTX_set_verify) SSL_CTX_set_verify;
    decltype(&::SSL_connect) SSL_connect;
    decltype(&::SSL_ctrl) SSL_ctrl;
    decltype(&::SSL_free) SSL_free;
    decltype(&::SSL_get0_param) SSL_get0_param;
    decltype(&::SSL_get_error) SSL_get_error;
    decltype(&::SSL_get_rbio) SSL_get_rbio;
    decltype(&::SSL_get_shutdown) SSL_get_shutdown;
    decltype(&::SSL_get_verify_result) SSL_get_verify_result;
    decltype(&::SSL_get_wbio) SSL_get_wbio;
    decltype(&::SSL_is_init_finished) SSL_is_init_finished;
    decltype(&::SSL_new) SSL_new;
    decltype(&::SSL_read_ex) SSL_read_ex;
    decltype(&::SSL_set1_host) SSL_set1_host;
    decltype(&::SSL_set_bio) SSL_set_bio;
    decltype(&::SSL_set_hostflags) SSL_set_hostflags;
    decltype(&::SSL_shutdown) SSL_shutdown;
    decltype(&::SSL_write_ex) SSL_write_ex;
    decltype(&::TLS_client_method) TLS_client_method;
};

/// Opened by the first call, on any thread; a call from another thread meanwhile waits for it. The program ends with
/// a message when the library is not installed.
const LibCrypto& libcrypto();
const LibSsl& libssl();

/// Whether `libcrypto` has opened it: what the library keeps for a thread needs releasing only then.
bool libcrypto_is_open();
