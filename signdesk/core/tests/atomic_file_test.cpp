/*
 * Checks that replacing a file is all or nothing: after success the new content is there with the
 * old permission bits, after failure the old content is untouched and no temporary file is left.
 * Failures are real ones, provoked through folder permissions, a directory in the way, or a file
 * size limit set in a forked child. The child reports through its exit code and a pipe, since
 * expectations that fail inside it would not reach the parent. The last test takes the same
 * failure through a whole session save.
 */
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "signdesk/session.h"
#include "signdesk/core/tests/test_support.h"

namespace signdesk {
namespace {

namespace fs = std::filesystem;
using platform::makeParentDirectories;
using platform::replaceFileWhole;

// A status of -1 means that there was no pipe or that the child did not exit normally, for example
// because a signal ended it.
struct ChildRun {
    int status = -1;
    std::string said;  // what the child wrote to the stream it was given
};

// Runs `body` in a child process whose files may not grow past `bytes`
// (writes beyond fail with EFBIG, as on a full disk); the stream it gets is
// a pipe, which the limit does not touch.
ChildRun withFileSizeLimit(rlim_t bytes, const std::function<int(std::FILE*)>& body) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // By default this signal would kill the child at the first write past the limit; ignored,
        // the write returns an error that the code under test can handle.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, bytes};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::FILE* out = fdopen(fds[1], "w");
        const int code = body(out);
        std::fclose(out);
        // _exit skips the exit handlers and stream buffers copied from the parent at the fork.
        // That is why the stream is closed by hand just above: its buffered text would be lost
        // otherwise.
        _exit(code);
    }
    // The parent's own copy of the write end has to go, or the read loop would wait forever for
    // the end of the pipe.
    close(fds[1]);
    ChildRun run;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) run.said.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    // Waited for only after the pipe is drained: a child that fills the pipe would block, and
    // waiting first would hang both processes.
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Names in the directory other than the expected ones (left-over temporary files).
std::vector<std::string> strayFiles(const fs::path& dir, const std::vector<std::string>& expected) {
    std::vector<std::string> stray;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end()) stray.push_back(name);
    }
    return stray;
}

TEST(SigndeskAtomicFile, ASuccessfulSaveReplacesTheFileWholeAndKeepsItsMode) {
    test::ScratchDir dir;
    const std::string path = dir.file("cmd.txt");
    // The old content is far longer than the new four bytes, so a file merely overwritten from its
    // start would show a tail of old bytes.
    test::writeFile(path, std::string(5000, 'o'));
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    std::string error;
    ASSERT_TRUE(replaceFileWhole(path, "new\n", &error)) << error;
    EXPECT_EQ(test::readFile(path), "new\n");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask covers the three special bits as well as the nine permission bits, so an added
    // special bit would fail the test too.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_TRUE(strayFiles(dir.path(), {"cmd.txt"}).empty());
    // A new file, and an empty content.
    ASSERT_TRUE(replaceFileWhole(dir.file("fresh.txt"), ""));
    EXPECT_TRUE(fs::exists(dir.file("fresh.txt")));
    EXPECT_EQ(fs::file_size(dir.file("fresh.txt")), 0u);
}

TEST(SigndeskAtomicFile, ASaveKeepsThePermissionBitsButNoSpecialBit) {
    test::ScratchDir dir;
    const std::string path = dir.file("cmd.txt");
    struct Case {
        mode_t before, after;
    };
    // Each case gives the mode before and after: 04640 must come back as 0640. The trace prints
    // the mode in decimal, so that case shows as 2464.
    for (const Case c : {Case{04640, 0640}, Case{02640, 0640}, Case{01640, 0640}, Case{07755, 0755}, Case{0600, 0600}}) {
        SCOPED_TRACE(std::to_string(c.before));
        test::writeFile(path, "old");
        // Set after the write, because writing to a file can itself clear its set-user-id and
        // set-group-id bits.
        ASSERT_EQ(chmod(path.c_str(), c.before), 0);
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        // The system may refuse a special bit to this user (set-group-id for
        // a group the user is not in): then there is nothing to keep.
        if ((st.st_mode & 07777) != c.before) continue;
        ASSERT_TRUE(replaceFileWhole(path, "new"));
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.after);
    }
}

TEST(SigndeskAtomicFile, MissingFoldersAboveAFileAreMade) {
    test::ScratchDir dir;
    std::string error;
    // Doubled slashes as the layout file's path has them.
    const std::string path = dir.dir() + "ledsys//CMD1//cmd.txt";
    ASSERT_TRUE(makeParentDirectories(path, &error)) << error;
    EXPECT_TRUE(fs::is_directory(dir.path() / "ledsys" / "CMD1"));
    ASSERT_TRUE(makeParentDirectories(path, &error)) << error;  // already there
    ASSERT_TRUE(replaceFileWhole(path, "x"));
    // A file where a folder should be.
    test::writeFile(dir.file("plain"), "");
    EXPECT_FALSE(makeParentDirectories(dir.file("plain/sub/cmd.txt"), &error));
    EXPECT_NE(error.find("cannot make the folder"), std::string::npos) << error;
    // Root may write into a folder whatever its mode, so the refusal can only be seen as another
    // user.
    if (geteuid() != 0) {
        fs::create_directories(dir.path() / "locked");
        ASSERT_EQ(chmod((dir.path() / "locked").c_str(), 0500), 0);
        EXPECT_FALSE(makeParentDirectories(dir.file("locked/a/cmd.txt"), &error));
        chmod((dir.path() / "locked").c_str(), 0700);
        EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
    }
}

TEST(SigndeskAtomicFile, ASymbolicLinkKeepsPointingAtTheReplacedFile) {
    test::ScratchDir dir;
    test::writeFile(dir.file("real.txt"), "old");
    // The link's target is relative to the link's own folder. A plain rename onto the link's name
    // would put a regular file in the link's place and leave real.txt old; both are checked below.
    fs::create_symlink("real.txt", dir.path() / "link.txt");
    ASSERT_TRUE(replaceFileWhole(dir.file("link.txt"), "new"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.txt"));
    EXPECT_EQ(test::readFile(dir.file("real.txt")), "new");
}

TEST(SigndeskAtomicFile, AFailedWriteLeavesTheOldFileByteForByte) {
    test::ScratchDir dir;
    const std::string path = dir.file("cmd.txt");
    const std::string old = "led clearall \nled 16t 1 3 4 AB\n";
    test::writeFile(path, old);
    // 100000 bytes against a limit of 4096 make the write fail part of the way. The child returns
    // 0 when the save failed as expected and 1 when it claimed success, and sends the error text
    // through the pipe.
    const ChildRun child = withFileSizeLimit(4096, [&](std::FILE* out) {
        std::string error;
        const bool saved = replaceFileWhole(path, std::string(100000, 'x'), &error);
        std::fputs(error.c_str(), out);
        return saved ? 1 : 0;
    });
    EXPECT_EQ(child.status, 0);
    EXPECT_NE(child.said.find("cannot write"), std::string::npos) << child.said;
    EXPECT_EQ(test::readFile(path), old);
    EXPECT_TRUE(strayFiles(dir.path(), {"cmd.txt"}).empty());
}

TEST(SigndeskAtomicFile, ARefusedRenameOrCreateLeavesEverythingAsItWas) {
    test::ScratchDir dir;
    // A directory in the target's place cannot be replaced by a file.
    fs::create_directories(dir.path() / "cmd.txt" / "inside");
    std::string error;
    EXPECT_FALSE(replaceFileWhole(dir.file("cmd.txt"), "new", &error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(dir.path() / "cmd.txt" / "inside"));
    EXPECT_TRUE(strayFiles(dir.path(), {"cmd.txt"}).empty());
    // No directory to put the temporary file in.
    EXPECT_FALSE(replaceFileWhole(dir.file("missing/cmd.txt"), "new", &error));
    EXPECT_NE(error.find("cannot create a temporary file"), std::string::npos) << error;
}

TEST(SigndeskAtomicFile, ADirectoryWithoutWriteRightKeepsTheOldFile) {
    if (geteuid() == 0) GTEST_SKIP() << "running as root: directory permissions do not stop root";
    test::ScratchDir dir;
    const std::string path = dir.file("cmd.txt");
    test::writeFile(path, "old");
    // Only the folder loses its write right; the file's own mode stays. The save has to fail
    // because it needs to make a new entry in the folder.
    ASSERT_EQ(chmod(dir.path().c_str(), 0500), 0);
    std::string error;
    EXPECT_FALSE(replaceFileWhole(path, "new", &error));
    // Given back before the checks, so that the folder is usable again whatever they find.
    chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(test::readFile(path), "old");
    EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
}

// The save button: both files are written whole or not at all, and a failure says so.
TEST(SigndeskAtomicFile, SessionSaveReportsAFailedSaveAndKeepsBothFiles) {
    test::ScratchDir dir;
    test::writeFile(dir.file("SysCfg.ini"), "[LEDPARA]\nWIDTH=512\nHEIGHT=64\nPROGRAMID=1\n");
    CoreSession session(dir.dir(), nullptr);
    session.start();
    // A hundred text lines make the layout much longer than the 40 bytes the child may write.
    for (int i = 0; i < 100; ++i) session.interpreter().interpretLine(0, "led 16t 1 3 4 a-long-enough-text-line");
    const std::string oldLayout = "led clearall \nled clearall \nled 16t 1 3 4 AB\n\n\n";
    const std::string oldProgram = R"({"Programs":{"Program":{"Pages":[{"Regions":[]}]}}})" "\n";
    // The old files are put in place after the start, so the session has not read them and its own
    // content differs from theirs.
    test::writeFile(session.paths().layout_file, oldLayout);
    test::writeFile(session.paths().program_file, oldProgram);
    // The save runs on the child's copy of the session, so the parent's session is unchanged and
    // can save again below, without the limit.
    const ChildRun child = withFileSizeLimit(40, [&](std::FILE* out) {
        const SaveReport report = session.save(out);
        return !report.layout_written && report.program_file == ProgramFileStatus::NotWritten ? 0 : 1;
    });
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(test::readFile(session.paths().layout_file), oldLayout);
    EXPECT_EQ(test::readFile(session.paths().program_file), oldProgram);
    const std::string& said = child.said;
    // Both messages must be there: a failed layout does not stop the attempt on the program file.
    EXPECT_NE(said.find("signdesk: the layout was not saved: cannot write"), std::string::npos) << said;
    EXPECT_NE(said.find("signdesk: the program file was not saved: cannot write"), std::string::npos) << said;
    // Without the limit both are replaced.
    const SaveReport report = session.save(nullptr);
    EXPECT_TRUE(report.layout_written);
    EXPECT_EQ(report.program_file, ProgramFileStatus::Ok);
    EXPECT_NE(test::readFile(session.paths().layout_file).find("a-long-enough-text-line"), std::string::npos);
}

}  // namespace
}  // namespace signdesk
