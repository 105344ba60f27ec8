# The container tests check the seal against an independent MD5.
target_link_libraries(${exe} PRIVATE OpenSSL::Crypto)
