// Our CRC-32, MD5 digests and LZO blocks against independent tools:
// Python's zlib and hashlib, and lzop.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "plantlink/core/crc32.h"
#include "plantlink/core/lzo_block.h"
#include "plantlink/core/password_digest.h"
#include "platform/testing/child_program.h"
#include "platform/testing/temp_dir.h"

using namespace plantlink;
using platform::testing::TempDir;

namespace {

// What the program prints, without the line end; a failure text when it fails.
std::string run(const std::string& program, const std::vector<std::string>& arguments) {
    const auto result = platform::testing::runProgram(program, arguments);
    if (result.exitCode != 0) return "<" + program + " failed (" + std::to_string(result.exitCode) + "): " + result.err + ">";
    std::string out = result.out;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// The stream is a temporary, so it is flushed and closed at the end of the statement. The tool
// started next therefore sees the complete file.
void writeBytes(const std::string& path, const std::vector<uint8_t>& data) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                                static_cast<std::streamsize>(data.size()));
}

// Stream buffer iterators deliver the raw characters, whereas formatted reading would skip bytes
// that look like white space.
std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::vector<uint8_t>> samples() {
    // With a fixed seed the samples are the same in each run and for each test that asks for them.
    std::mt19937 rng(42);
    std::vector<std::vector<uint8_t>> out{{}, {'a'}, {'1', '2', '3', '4', '5', '6', '7', '8', '9'}};
    std::vector<uint8_t> text;
    for (int i = 0; i < 3000; ++i) {
        // The number repeats after 97 lines, so the text is highly repetitive. Lines are 11 or 12
        // bytes long, which makes 35690 bytes in all.
        const std::string line = "B1.FIC" + std::to_string(i % 97) + ".PV\n";
        text.insert(text.end(), line.begin(), line.end());
    }
    out.push_back(text);
    // Records from a small vocabulary in random order: compressible, not trivially.
    const char* words[] = {"flow ", "temperature ", "pressure ", "level ", "B1.", "B2.", "PV;", "SP;", "0.5", "12"};
    std::vector<uint8_t> mixed;
    while (mixed.size() < 70000) {
        const std::string w = words[rng() % 10];
        mixed.insert(mixed.end(), w.begin(), w.end());
        // A random byte after each word breaks up longer repeats, so the compressor has to mix
        // literals with matches.
        mixed.push_back(static_cast<uint8_t>(rng()));
    }
    out.push_back(mixed);
    return out;
}

const std::string kPython = "/usr/bin/python3";
const std::string kLzop = "/usr/bin/lzop";
const std::string kScript = std::string(PLANTLINK_TEST_DIR) + "/lzop_container.py";

}  // namespace

TEST(CrossCheck, Crc32MatchesPythonZlib) {
    TempDir dir;
    int i = 0;
    for (const auto& data : samples()) {
        const std::string path = dir.file("crc" + std::to_string(i++));
        writeBytes(path, data);
        const std::string expected =
            run(kPython, {"-c", "import sys,zlib; print(zlib.crc32(open(sys.argv[1],'rb').read()))", path});
        EXPECT_EQ(std::to_string(crc32Of(data)), expected) << data.size();
    }
}

TEST(CrossCheck, PasswordDigestMatchesPythonHashlib) {
    TempDir dir;
    for (const std::string password : {"", "admin", "p@ss w0rd", "\xC3\xDC\xC2\xEB", "123456789012345"}) {
        const std::string path = dir.write("pw", password);
        const std::string expected =
            run(kPython, {"-c", "import sys,hashlib; print(hashlib.md5(open(sys.argv[1],'rb').read()).hexdigest().upper())",
                          path});
        EXPECT_EQ(passwordDigest(password), expected);
    }
    EXPECT_EQ(passwordDigest(""), "D41D8CD98F00B204E9800998ECF8427E");
}

TEST(CrossCheck, LzoBlocksAreTheStandardFormat) {
    TempDir dir;
    int i = 0;
    for (const auto& data : samples()) {
        if (data.size() < 64) continue;  // lzop stores tiny inputs uncompressed
        const std::string tag = std::to_string(i++);
        const std::string plain = dir.file("plain" + tag), lzo = dir.file("plain" + tag + ".lzo");
        writeBytes(plain, data);

        // lzop's block is byte for byte ours (both are LZO1X-1) and decodes with our decoder.
        ASSERT_EQ(run(kLzop, {"-q", "-f", "-3", "-o", lzo, plain}), "");
        const std::string theirs = dir.file("theirs" + tag);
        ASSERT_EQ(run(kPython, {kScript, "unwrap", lzo, theirs}), "");
        const auto theirBlock = readBytes(theirs);
        CByteBuffer ours;
        ASSERT_TRUE(appendCompressedBlock(ours, data));
        EXPECT_EQ(std::vector<uint8_t>(ours.data(), ours.data() + ours.size()), theirBlock) << data.size();
        const auto decoded = decompressBlock(theirBlock);
        ASSERT_TRUE(decoded.ok());
        EXPECT_EQ(decoded.data, data);

        // Our block in an lzop file decompresses with lzop to the original.
        const std::string block = dir.file("ours" + tag), wrapped = dir.file("ours" + tag + ".lzo");
        writeBytes(block, std::vector<uint8_t>(ours.data(), ours.data() + ours.size()));
        ASSERT_EQ(run(kPython, {kScript, "wrap", block, wrapped, plain}), "");
        const std::string back = dir.file("back" + tag);
        ASSERT_EQ(run(kLzop, {"-q", "-d", "-f", "-o", back, wrapped}), "");
        EXPECT_EQ(readBytes(back), data);
    }
}
