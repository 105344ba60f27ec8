/*
 * Checks that a shared library can be opened by name at run time and its functions looked up. The
 * C library serves as the one that is present and an invented name as the absent one; failures
 * come back as null or as a text that starts with the library's name.
 */
#include "app/frame/lazy_library.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zyvo;

TEST(LazyLibrary, aLibraryLoadsOnceOnItsFirstUseAndAMissingOneSaysWhy) {
    QString why;
    EXPECT_TRUE(frame::lazyLibraryLoaded("libc.so.6", &why));
    EXPECT_TRUE(why.isEmpty());
    using Length = size_t (*)(const char *);
    const auto length = reinterpret_cast<Length>(frame::lazyLibrarySymbol("libc.so.6", "strlen"));
    // Asserted, because the next line calls through the pointer.
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("seven!!"), 7u);
    EXPECT_EQ(frame::lazyLibrarySymbol("libc.so.6", "zyvo_no_such_function"), nullptr);

    EXPECT_FALSE(frame::lazyLibraryLoaded("libzyvo_no_such_library.so.1", &why));
    EXPECT_TRUE(why.startsWith(QStringLiteral("libzyvo_no_such_library.so.1: "))) << why.toStdString();
    // Asked again, the answer is the same, without another try.
    QString again;
    EXPECT_FALSE(frame::lazyLibraryLoaded("libzyvo_no_such_library.so.1", &again));
    EXPECT_EQ(again, why);
    EXPECT_EQ(frame::lazyLibrarySymbol("libzyvo_no_such_library.so.1", "anything"), nullptr);
}
