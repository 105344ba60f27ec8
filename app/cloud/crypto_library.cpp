/*
 * Defines the OpenSSL functions the application calls under their own names and with C linkage, so
 * code written against OpenSSL's headers reaches these definitions instead of needing libcrypto at
 * link time. Each definition is generated by a macro that passes the signature, with the library's
 * name, to the lazy loader. The load check uses that same name, so its answer holds for the
 * functions as well. OpenSSL's version header may come early because the library name needs the
 * major version from it.
 */
#include "app/cloud/crypto_library.h"

// Everything but OpenSSL's declarations comes first: the definitions below must stay inside this library
// (hidden), and so must nothing else declared after the pragma.
#include "app/frame/lazy_library.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <inttypes.h>
#include <openssl/opensslv.h>

// The library of the major version the application was built against: its functions keep their form
// within it.
#define ZYVO_CRYPTO_LIBRARY ZYVO_LAZY_SONAME("libcrypto.so.", OPENSSL_VERSION_MAJOR)

namespace zyvo::cloud {

// Ask this before starting any OpenSSL work, since the zero a call returns without the library can
// look like a real answer: BN_cmp would report two different numbers as equal, and ERR_get_error
// would report no error. Only this function hands over the loader's reason. The namespace closes
// right after it because OpenSSL's declarations and the definitions that match them must stand at
// global scope.
bool cryptoLibraryLoaded(QString *why) { return frame::lazyLibraryLoaded(ZYVO_CRYPTO_LIBRARY, why); }

} // namespace zyvo::cloud

#pragma GCC visibility push(hidden)
#include <openssl/asn1.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>
#include <openssl/safestack.h>

// Fixes the library argument, so an entry states only its function. The parameter and argument
// lists each carry their own parentheses, which keep their commas from splitting them into more
// macro arguments: BN_cmp passes (const BIGNUM *a, const BIGNUM *b) and then (a, b). The second
// list must repeat the names of the first in the same order. Swapping two of the same type, such
// as a and b in BN_div-like calls, would still compile and give wrong results. A function without
// parameters passes (void) and ().
#define ZYVO_CRYPTO_FUNCTION(Result, name, parameters, arguments)                                            \
    ZYVO_LAZY_FUNCTION(ZYVO_CRYPTO_LIBRARY, Result, name, parameters, arguments)

extern "C" {
// A newly used OpenSSL function needs an entry here, with the exact signature from its header:
// under C linkage a different parameter list conflicts with the included declaration and fails to
// compile. The typed stack helpers of safestack.h end in the OPENSSL_sk functions, which is why
// those are listed. Entries must stay before the visibility pop, because an exported definition
// with an OpenSSL name could be picked up by other libraries in the process that expect the real
// one. The ciphers and keys are covered for decryption only; there is no encrypting entry.
ZYVO_CRYPTO_FUNCTION(BIGNUM *, ASN1_INTEGER_to_BN, (const ASN1_INTEGER *ai, BIGNUM *bn), (ai, bn))
ZYVO_CRYPTO_FUNCTION(const unsigned char *, ASN1_STRING_get0_data, (const ASN1_STRING *x), (x))
ZYVO_CRYPTO_FUNCTION(int, ASN1_STRING_length, (const ASN1_STRING *x), (x))
ZYVO_CRYPTO_FUNCTION(void, ASN1_TYPE_free, (ASN1_TYPE *a), (a))
ZYVO_CRYPTO_FUNCTION(int, ASN1_TYPE_get, (const ASN1_TYPE *a), (a))
ZYVO_CRYPTO_FUNCTION(const char *, ASN1_tag2str, (int tag), (tag))
ZYVO_CRYPTO_FUNCTION(ASN1_TYPE *, d2i_ASN1_TYPE, (ASN1_TYPE **a, const unsigned char **in, long len), (a, in, len))
ZYVO_CRYPTO_FUNCTION(ASN1_SEQUENCE_ANY *, d2i_ASN1_SEQUENCE_ANY,
                     (ASN1_SEQUENCE_ANY **a, const unsigned char **in, long len), (a, in, len))
ZYVO_CRYPTO_FUNCTION(int, OPENSSL_sk_num, (const OPENSSL_STACK *st), (st))
ZYVO_CRYPTO_FUNCTION(void *, OPENSSL_sk_value, (const OPENSSL_STACK *st, int i), (st, i))
ZYVO_CRYPTO_FUNCTION(void, OPENSSL_sk_pop_free, (OPENSSL_STACK *st, OPENSSL_sk_freefunc func), (st, func))

ZYVO_CRYPTO_FUNCTION(BN_CTX *, BN_CTX_new, (void), ())
ZYVO_CRYPTO_FUNCTION(void, BN_CTX_free, (BN_CTX *c), (c))
ZYVO_CRYPTO_FUNCTION(BIGNUM *, BN_new, (void), ())
ZYVO_CRYPTO_FUNCTION(void, BN_clear_free, (BIGNUM *a), (a))
ZYVO_CRYPTO_FUNCTION(BIGNUM *, BN_dup, (const BIGNUM *a), (a))
ZYVO_CRYPTO_FUNCTION(int, BN_cmp, (const BIGNUM *a, const BIGNUM *b), (a, b))
ZYVO_CRYPTO_FUNCTION(int, BN_div, (BIGNUM *dv, BIGNUM *rem, const BIGNUM *m, const BIGNUM *d, BN_CTX *ctx),
                     (dv, rem, m, d, ctx))
ZYVO_CRYPTO_FUNCTION(int, BN_gcd, (BIGNUM *r, const BIGNUM *a, const BIGNUM *b, BN_CTX *ctx), (r, a, b, ctx))
ZYVO_CRYPTO_FUNCTION(BIGNUM *, BN_mod_inverse, (BIGNUM *ret, const BIGNUM *a, const BIGNUM *n, BN_CTX *ctx),
                     (ret, a, n, ctx))
ZYVO_CRYPTO_FUNCTION(int, BN_mul, (BIGNUM *r, const BIGNUM *a, const BIGNUM *b, BN_CTX *ctx), (r, a, b, ctx))
ZYVO_CRYPTO_FUNCTION(int, BN_sub_word, (BIGNUM *a, BN_ULONG w), (a, w))

ZYVO_CRYPTO_FUNCTION(unsigned long, ERR_get_error, (void), ())
ZYVO_CRYPTO_FUNCTION(void, ERR_clear_error, (void), ())
ZYVO_CRYPTO_FUNCTION(void, ERR_error_string_n, (unsigned long e, char *buf, size_t len), (e, buf, len))

ZYVO_CRYPTO_FUNCTION(OSSL_PARAM_BLD *, OSSL_PARAM_BLD_new, (void), ())
ZYVO_CRYPTO_FUNCTION(void, OSSL_PARAM_BLD_free, (OSSL_PARAM_BLD *bld), (bld))
ZYVO_CRYPTO_FUNCTION(int, OSSL_PARAM_BLD_push_BN, (OSSL_PARAM_BLD *bld, const char *key, const BIGNUM *bn),
                     (bld, key, bn))
ZYVO_CRYPTO_FUNCTION(OSSL_PARAM *, OSSL_PARAM_BLD_to_param, (OSSL_PARAM_BLD *bld), (bld))
ZYVO_CRYPTO_FUNCTION(void, OSSL_PARAM_free, (OSSL_PARAM *p), (p))

ZYVO_CRYPTO_FUNCTION(EVP_PKEY_CTX *, EVP_PKEY_CTX_new, (EVP_PKEY *pkey, ENGINE *e), (pkey, e))
ZYVO_CRYPTO_FUNCTION(EVP_PKEY_CTX *, EVP_PKEY_CTX_new_from_name,
                     (OSSL_LIB_CTX *libctx, const char *name, const char *propquery), (libctx, name, propquery))
ZYVO_CRYPTO_FUNCTION(void, EVP_PKEY_CTX_free, (EVP_PKEY_CTX *ctx), (ctx))
ZYVO_CRYPTO_FUNCTION(int, EVP_PKEY_CTX_set_rsa_padding, (EVP_PKEY_CTX *ctx, int pad_mode), (ctx, pad_mode))
ZYVO_CRYPTO_FUNCTION(int, EVP_PKEY_CTX_set_rsa_oaep_md, (EVP_PKEY_CTX *ctx, const EVP_MD *md), (ctx, md))
ZYVO_CRYPTO_FUNCTION(int, EVP_PKEY_CTX_set_rsa_mgf1_md, (EVP_PKEY_CTX *ctx, const EVP_MD *md), (ctx, md))
ZYVO_CRYPTO_FUNCTION(int, EVP_PKEY_decrypt_init, (EVP_PKEY_CTX *ctx), (ctx))
ZYVO_CRYPTO_FUNCTION(int, EVP_PKEY_decrypt,
                     (EVP_PKEY_CTX *ctx, unsigned char *out, size_t *outlen, const unsigned char *in, size_t inlen),
                     (ctx, out, outlen, in, inlen))
ZYVO_CRYPTO_FUNCTION(int, EVP_PKEY_fromdata_init, (EVP_PKEY_CTX *ctx), (ctx))
ZYVO_CRYPTO_FUNCTION(int, EVP_PKEY_fromdata, (EVP_PKEY_CTX *ctx, EVP_PKEY **ppkey, int selection, OSSL_PARAM param[]),
                     (ctx, ppkey, selection, param))
ZYVO_CRYPTO_FUNCTION(int, EVP_PKEY_get_bits, (const EVP_PKEY *pkey), (pkey))
ZYVO_CRYPTO_FUNCTION(void, EVP_PKEY_free, (EVP_PKEY *pkey), (pkey))
ZYVO_CRYPTO_FUNCTION(const EVP_MD *, EVP_sha256, (void), ())

ZYVO_CRYPTO_FUNCTION(EVP_CIPHER_CTX *, EVP_CIPHER_CTX_new, (void), ())
ZYVO_CRYPTO_FUNCTION(void, EVP_CIPHER_CTX_free, (EVP_CIPHER_CTX *c), (c))
ZYVO_CRYPTO_FUNCTION(int, EVP_CIPHER_CTX_ctrl, (EVP_CIPHER_CTX *ctx, int type, int arg, void *ptr), (ctx, type, arg, ptr))
ZYVO_CRYPTO_FUNCTION(const EVP_CIPHER *, EVP_aes_256_gcm, (void), ())
ZYVO_CRYPTO_FUNCTION(int, EVP_DecryptInit_ex,
                     (EVP_CIPHER_CTX *ctx, const EVP_CIPHER *cipher, ENGINE *impl, const unsigned char *key,
                      const unsigned char *iv),
                     (ctx, cipher, impl, key, iv))
ZYVO_CRYPTO_FUNCTION(int, EVP_DecryptUpdate,
                     (EVP_CIPHER_CTX *ctx, unsigned char *out, int *outl, const unsigned char *in, int inl),
                     (ctx, out, outl, in, inl))
ZYVO_CRYPTO_FUNCTION(int, EVP_DecryptFinal_ex, (EVP_CIPHER_CTX *ctx, unsigned char *outm, int *outl), (ctx, outm, outl))
}

#pragma GCC visibility pop
