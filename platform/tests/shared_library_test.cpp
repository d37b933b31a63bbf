/*
 * Checks loading a shared library at run time, looking up its exports, and the state left after a
 * failed load or a move. The tests need libz.so.1 to be installed.
 */
#include "platform/shared_library.h"

#include <gtest/gtest.h>

#include <cstring>

using platform::SharedLibrary;

TEST(SharedLibrary, LoadsByPathAndFindsAnExport) {
    SharedLibrary zlib("libz.so.1");
    ASSERT_TRUE(zlib.loaded()) << zlib.error();
    using Crc32 = unsigned long (*)(unsigned long, const unsigned char*, unsigned);
    auto crc32 = zlib.function<Crc32>("crc32");
    ASSERT_NE(crc32, nullptr);
    const char* text = "123456789";
    // This is the standard CRC-32 check value for the digits 1 to 9, so a match shows that the
    // pointer can really be called with this signature.
    EXPECT_EQ(crc32(0, reinterpret_cast<const unsigned char*>(text), 9), 0xCBF43926ul);
}

TEST(SharedLibrary, MissingFileAndMissingExportAreReportedNotFatal) {
    SharedLibrary missing("/nonexistent/dir/libnothing.so");
    EXPECT_FALSE(missing.loaded());
    EXPECT_FALSE(missing.error().empty());
    EXPECT_EQ(missing.symbol("anything"), nullptr);

    SharedLibrary zlib("libz.so.1");
    ASSERT_TRUE(zlib.loaded());
    EXPECT_EQ(zlib.symbol("no_such_export_here"), nullptr);
    EXPECT_EQ(zlib.symbol(nullptr), nullptr);
}

TEST(SharedLibrary, MovingTransfersOwnership) {
    SharedLibrary a("libz.so.1");
    ASSERT_TRUE(a.loaded());
    SharedLibrary b(std::move(a));
    EXPECT_FALSE(a.loaded());  // NOLINT(bugprone-use-after-move)
    EXPECT_NE(b.symbol("crc32"), nullptr);
}
