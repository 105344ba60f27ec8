#pragma once

#include <QString>

namespace zyvo::cloud {

// The system's cryptography library, which only the sign-in's result decryption needs: it is loaded the
// first time a key or a payload is worked on, not with the editor (loading it and binding its symbols
// cost about as much as the editor's whole first screen). Every OpenSSL function this application calls
// goes through here; a call made while the library cannot be loaded does nothing and returns zero.
// Whether the library is loaded (loading it on the first call); `why` gets the loader's reason when not.
bool cryptoLibraryLoaded(QString *why = nullptr);

} // namespace zyvo::cloud
