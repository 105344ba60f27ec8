# The sign-in tests make their own keys and encrypted results with the cryptography library, which the
# application itself loads only when it decrypts.
target_link_libraries(${exe} PRIVATE OpenSSL::Crypto)
