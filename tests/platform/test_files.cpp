// The executable's path and the private temporary directory.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/Platform_Files.h"

namespace {

// Uses lstat, so a symbolic link counts as existing even when its target is missing, and the
// target is never followed.
bool Exists(const std::string& p) {
    struct stat st {};
    return lstat(p.c_str(), &st) == 0;
}

class PlatformTempDir : public ::testing::Test {
  protected:
    void SetUp() override {
        // A folder of its own per test and process: the tests run in parallel as separate processes.
        root = std::string(ZV_BINARY_DIR) + "/platform_files_test_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
               std::to_string(getpid());
        // Clearing first lets the mkdir below succeed even when a folder with this exact name is
        // left over from an earlier run. The assertion stops the test if the build directory
        // cannot take the folder.
        Platform_RemoveTree(root);
        ASSERT_EQ(mkdir(root.c_str(), 0755), 0);
    }
    void TearDown() override {
        // The private temporary directory is removed before the root because tests create it under
        // root. Removing it also empties the remembered path, so the next test starts with none.
        Platform_TempDirRemove();
        Platform_RemoveTree(root);
    }
    // Absolute path of this test's scratch folder, below ZV_BINARY_DIR, made unique by test name
    // and process id.
    std::string root;
};

TEST(PlatformFiles, ExecutablePathIsThisProgram) {
    std::string exe = Platform_ExecutablePath();
    ASSERT_FALSE(exe.empty());
    // Only the last path component is compared, so the test holds wherever the build tree lives.
    // The directory must be exactly the text before the final slash, with no trailing slash.
    EXPECT_EQ(exe.substr(exe.rfind('/') + 1), "test_platform_files");
    EXPECT_EQ(Platform_ExecutableDirectory(), exe.substr(0, exe.rfind('/')));
}

TEST_F(PlatformTempDir, CreatedPrivateUnderTheBaseWithMissingParents) {
    std::string base = root + "/a/b/";
    std::string dir = Platform_TempDirCreate(base);
    ASSERT_EQ(dir, Platform_TempDir());
    // rfind at position 0 is a starts-with check. It shows that a trailing slash on the base is
    // not doubled and the name starts with the fixed prefix; on failure the path is printed.
    ASSERT_EQ(dir.rfind(root + "/a/b/zv_ttt_", 0), 0u) << dir;
    // Reading after the last underscore works because the prefix ends with one. The checks below
    // bound the suffix to 0 through 99999.
    int n = std::stoi(dir.substr(dir.rfind('_') + 1));
    EXPECT_GE(n, 0);
    EXPECT_LE(n, 99999);
    struct stat st {};
    ASSERT_EQ(lstat(dir.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The permission bits must be exactly 0700, owner only, whatever the process umask would give.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A second directory replaces the first.
    std::string next = Platform_TempDirCreate(base);
    EXPECT_FALSE(Exists(dir));
    EXPECT_TRUE(Exists(next));
}

TEST_F(PlatformTempDir, FallsBackWhenTheBaseIsUnusable) {
    // Nothing can be created under a regular file, so the call falls back to /tmp instead of
    // returning an empty path.
    std::ofstream(root + "/file") << "x"; // a file cannot hold directories
    std::string dir = Platform_TempDirCreate(root + "/file");
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.rfind("/tmp/zv_ttt_", 0), 0u) << dir;
    std::string second = Platform_TempDirCreate("");
    EXPECT_EQ(second.rfind("/tmp/zv_ttt_", 0), 0u) << second;
}

TEST_F(PlatformTempDir, RemovalDeletesLinksButNeverWhatTheyPointTo) {
    // Things outside that links inside point at.
    std::string outsideDir = root + "/keep";
    ASSERT_EQ(mkdir(outsideDir.c_str(), 0755), 0);
    std::ofstream(outsideDir + "/precious.txt") << "keep me";
    std::ofstream(root + "/precious2.txt") << "keep me too";

    std::string dir = Platform_TempDirCreate(root);
    ASSERT_FALSE(dir.empty());
    ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir + "/sub/deeper").c_str(), 0755), 0);
    std::ofstream(dir + "/sub/deeper/f.bin") << "data";
    std::ofstream(dir + "/top.txt") << "data";
    // Three kinds of link are set up: one to a directory outside, one from a nested folder to a
    // file outside, and one to a target that does not exist.
    ASSERT_EQ(symlink(outsideDir.c_str(), (dir + "/linkdir").c_str()), 0);
    ASSERT_EQ(symlink((root + "/precious2.txt").c_str(), (dir + "/sub/linkfile").c_str()), 0);
    ASSERT_EQ(symlink("/nonexistent/target", (dir + "/dangling").c_str()), 0);

    Platform_TempDirRemove();
    EXPECT_TRUE(Platform_TempDir().empty());
    EXPECT_FALSE(Exists(dir));
    EXPECT_TRUE(Exists(outsideDir + "/precious.txt"));
    EXPECT_TRUE(Exists(root + "/precious2.txt"));
    Platform_TempDirRemove(); // a second time does nothing
}

TEST_F(PlatformTempDir, RemoveTreeOnALinkRemovesOnlyTheLink) {
    std::string target = root + "/target";
    ASSERT_EQ(mkdir(target.c_str(), 0755), 0);
    std::ofstream(target + "/f") << "x";
    ASSERT_EQ(symlink(target.c_str(), (root + "/link").c_str()), 0);
    // Removing a link succeeds without descending into the directory it points to. A path that
    // does not exist makes the call return false.
    EXPECT_TRUE(Platform_RemoveTree(root + "/link"));
    EXPECT_FALSE(Exists(root + "/link"));
    EXPECT_TRUE(Exists(target + "/f"));
    EXPECT_FALSE(Platform_RemoveTree(root + "/missing"));
}

} // namespace
