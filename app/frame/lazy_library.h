#pragma once

#include <QString>

namespace zyvo::frame {

// A system library that only one rarely used step needs is loaded when that step first runs, not with the
// editor: each library the editor links costs its start the loading and the binding of its symbols. Such a
// library's functions are defined here under their own names (ZYVO_LAZY_FUNCTION, in a source that declares
// them hidden), each looking its real one up once; a call made while the library cannot be loaded does
// nothing and returns zero, so the step checks lazyLibraryLoaded first and says why it cannot go on.

// The symbol `name` of the library `file` (a soname), loading the library on the first call; null when the
// library or the symbol is missing.
void *lazyLibrarySymbol(const char *file, const char *name);
// Whether the library `file` is loaded (loading it on the first call); `why` gets the loader's reason when not.
bool lazyLibraryLoaded(const char *file, QString *why = nullptr);

} // namespace zyvo::frame

// The soname `stem` followed by the version number a library header defines ("libjpeg.so." and 62).
#define ZYVO_LAZY_SONAME(stem, version) stem ZYVO_LAZY_TEXT(version)
#define ZYVO_LAZY_TEXT(x) ZYVO_LAZY_TEXT_OF(x)
#define ZYVO_LAZY_TEXT_OF(x) #x

// Defines the library function `name` (as its header declares it) to call the real one from `file`.
#define ZYVO_LAZY_FUNCTION(file, Result, name, parameters, arguments)                                         \
    Result name parameters {                                                                                 \
        using Out = Result;                                                                                  \
        using Real = Out(*) parameters;                                                                      \
        static const Real real = reinterpret_cast<Real>(zyvo::frame::lazyLibrarySymbol(file, #name));        \
        if (!real) return Out();                                                                             \
        return real arguments;                                                                               \
    }
