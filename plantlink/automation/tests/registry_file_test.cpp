// The registry file against what someone else may have put in its place:
// links, FIFOs, devices, huge files, directories open to others.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "qvtauto.h"
#include "platform/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string registryOf(const std::string& library) {
    const platform::testing::TempDir dir("plantlink-registry-text");
    const std::string path = dir.file("r");
    EXPECT_EQ(qvt_register(path.c_str(), library.c_str()), QVT_S_OK);
    return readFile(path);
}

// A link planted under every name the temporary file could get from the
// process id: none of them is followed, the file it names stays as it was.
TEST(RegistryFile, ALinkPlantedUnderATemporaryNameIsNotFollowed) {
    const platform::testing::TempDir dir("plantlink-registry");
    const std::string victim = dir.write("victim", "the user's own file\n");
    const std::string path = dir.file("plantlink.classes");
    for (const std::string& suffix : {".tmp" + std::to_string(getpid()), ".tmp-" + std::to_string(getpid()) + "-0"})
        fs::create_symlink(victim, path + suffix);
    ASSERT_EQ(qvt_register(path.c_str(), "/opt/plant/libplantlink.so"), QVT_S_OK);
    EXPECT_TRUE(readFile(victim) == "the user's own file\n");  // not the registry text
    EXPECT_NE(readFile(path).find("InprocServer=/opt/plant/libplantlink.so"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
}

// Whoever can write the registry's directory could swap the file for a link
// between the check and the rename: such a directory is refused unless it is
// sticky and the file is ours.
TEST(RegistryFile, ADirectoryOthersCanWriteIsRefusedUnlessItIsStickyAndTheFileOurs) {
    struct Case {
        mode_t directoryMode;
        bool existsOwnedByOther;
        int32_t expected;
    };
    const bool root = geteuid() == 0;
    const Case cases[] = {
        {0777, false, QVT_E_FAIL},
        {0757, false, QVT_E_FAIL},
        {01777, false, QVT_S_OK},
        {01777, true, QVT_E_FAIL},
        {0775, false, QVT_S_OK},
        {0755, false, QVT_S_OK},
    };
    for (const Case& c : cases) {
        if (c.existsOwnedByOther && !root) continue;  // only the administrator can make another user's file
        const platform::testing::TempDir dir("plantlink-registry");
        const std::string path = dir.file("plantlink.classes");
        std::string before;
        if (c.existsOwnedByOther) {
            before = registryOf("/theirs/libplantlink.so");
            dir.write("plantlink.classes", before);
            ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
        }
        ASSERT_EQ(chmod(dir.path().c_str(), c.directoryMode), 0);
        SCOPED_TRACE(testing::Message() << std::oct << c.directoryMode << " other's file " << c.existsOwnedByOther);
        EXPECT_EQ(qvt_register(path.c_str(), "/opt/plant/libplantlink.so"), c.expected);
        if (c.expected == QVT_S_OK) {
            EXPECT_NE(readFile(path).find("InprocServer=/opt/plant/libplantlink.so"), std::string::npos);
            EXPECT_EQ(qvt_unregister(path.c_str()), QVT_S_OK);
        } else {
            EXPECT_TRUE(readFile(path) == before);
            if (c.existsOwnedByOther) {
                EXPECT_EQ(qvt_unregister(path.c_str()), QVT_E_FAIL);
            }
        }
        chmod(dir.path().c_str(), 0700);
    }
}

// Only a regular file of at most 1 MiB is read; a FIFO would block for ever
// and /dev/zero would be read until memory runs out.
TEST(RegistryFile, OnlyARegularFileOfBoundedSizeIsReadOrReplaced) {
    const platform::testing::TempDir dir("plantlink-registry");
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = dir.file("huge");
    {
        std::ofstream out(huge, std::ios::binary);
        const std::string text = registryOf("/opt/plant/libplantlink.so");
        out << text << std::string((1 << 20) - text.size() + 1, '#');
    }
    const std::string exact = dir.file("exact");
    {
        std::ofstream out(exact, std::ios::binary);
        const std::string text = registryOf("/opt/plant/libplantlink.so");
        out << text << std::string((1 << 20) - text.size(), '#');
    }
    const std::string target = dir.file("target");
    ASSERT_EQ(qvt_register(target.c_str(), nullptr), QVT_S_OK);
    const std::string link = dir.file("link");
    fs::create_symlink(target, link);
    fs::create_directory(dir.file("directory"));

    for (const std::string& path : {fifo, huge, link, dir.file("directory"), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(qvt_register(path.c_str(), nullptr), QVT_E_FAIL);
        EXPECT_EQ(qvt_unregister(path.c_str()), QVT_E_FAIL);
    }
    EXPECT_EQ(fs::symlink_status(fifo).type(), fs::file_type::fifo);
    EXPECT_EQ(fs::file_size(huge), (1u << 20) + 1);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::exists(target));
    // Exactly the bound is still read.
    EXPECT_EQ(qvt_unregister(exact.c_str()), QVT_S_OK);
}

}  // namespace
