// Loads the plug-in by path, as the screen tool does, and converts JPEG
// files made by ImageMagick.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/shared_library.h"
#include "platform/testing/temp_dir.h"

namespace {

using JpgToBmpFn = int (*)(const char*, const char*);

// A file that cannot be opened gives an empty vector, so callers check the size before indexing.
std::vector<uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
// Only the top byte needs the cast: shifted by 24 as an int, a value of 128 or more would reach
// the sign bit.
uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// Loads the library anew for each test. The member library has to stay loaded as long as convert
// is called, since the pointer leads into it.
class Photomill : public ::testing::Test {
protected:
    void SetUp() override {
        library = platform::SharedLibrary(std::string(SW_PROGRAMS_DIR) + "libphotomill.so");
        // Checked before the lookup, so that a failed load is reported with the loader's own
        // message.
        ASSERT_TRUE(library.loaded()) << library.error();
        convert = library.function<JpgToBmpFn>("JpgToBmp");
        ASSERT_NE(convert, nullptr);
        ASSERT_TRUE(dir.created());
    }
    std::string path(const char* name) const { return dir.file(name); }
    platform::SharedLibrary library;
    JpgToBmpFn convert = nullptr;
    platform::testing::TempDir dir{"photomill-test"};
};

TEST_F(Photomill, ConvertsToBottomUpTwentyFourBitBitmap) {
    // 5 x 3: red top half stripe and blue bottom row (quality 100 keeps colours near).
    const std::string jpg = path("pic.jpg");
    // Stacks two red rows on one blue row, which makes the picture 5 x 3 with blue at the bottom.
    // A result other than 0 means the convert command failed and there is no input to test.
    ASSERT_EQ(std::system(("convert -size 5x2 xc:red -size 5x1 xc:blue -append -quality 100 " + jpg).c_str()), 0);
    const std::string bmp = path("pic.bmp");
    EXPECT_EQ(convert(jpg.c_str(), bmp.c_str()), 0);
    const auto bytes = readAll(bmp);
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(le32(&bytes[18]), 5u);
    EXPECT_EQ(le32(&bytes[22]), 3u);
    EXPECT_EQ(bytes[28], 24);
    const uint32_t stride = 16;  // 15 bytes padded to 4
    EXPECT_EQ(le32(&bytes[34]), stride * 3);
    // 54 header bytes and three rows of 16 make 102.
    ASSERT_EQ(bytes.size(), 54u + stride * 3);
    const uint8_t* bottom = &bytes[54];                // stored first: the blue row
    // Skips the two rows stored earlier: 54 + 32 = 86.
    const uint8_t* top = &bytes[54 + 2 * stride];      // stored last: red
    // JPEG is lossy, so the colours are held to ranges instead of exactly 255 and 0. The bytes of
    // a pixel are stored blue, green, red.
    EXPECT_GT(bottom[0], 200);  // B
    EXPECT_LT(bottom[2], 60);   // R
    EXPECT_GT(top[2], 200);
    EXPECT_LT(top[0], 60);
}

TEST_F(Photomill, BadInputIsRefusedWithoutABitmap) {
    const std::string bmp = path("out.bmp");
    // The source is opened before anything else, so a missing one gives 2 whatever the target is.
    EXPECT_EQ(convert(path("missing.jpg").c_str(), bmp.c_str()), 2);
    std::ofstream(path("text.jpg")) << "not a jpeg at all";
    EXPECT_EQ(convert(path("text.jpg").c_str(), bmp.c_str()), 13);
    // A JPEG cut in half.
    const std::string jpg = path("whole.jpg");
    ASSERT_EQ(std::system(("convert -size 64x64 plasma:fractal -quality 90 " + jpg).c_str()), 0);
    auto bytes = readAll(jpg);
    // Keeps the first third of the bytes: the file still starts as a JPEG but its picture data
    // ends early.
    bytes.resize(bytes.size() / 3);
    std::ofstream(path("cut.jpg"), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                             static_cast<std::streamsize>(bytes.size()));
    const int cut = convert(path("cut.jpg").c_str(), bmp.c_str());
    EXPECT_TRUE(cut == 0 || cut == 13);  // libjpeg may pad a truncated scan
    // The source is good here, so the failure comes from creating the output in a directory that
    // does not exist.
    EXPECT_EQ(convert(jpg.c_str(), "/nonexistent-dir/x.bmp"), 5);
    // Null arguments are refused before any file is touched.
    EXPECT_EQ(convert(nullptr, bmp.c_str()), 87);
}

}  // namespace
