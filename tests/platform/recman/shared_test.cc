// Several Unix users on one directory of record files: a user who may only read never locks
// the owner out, and a setgid directory of a common group lets every member write. The users
// are child processes that drop root's rights, so these tests need root.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/recman/engine.h"
#include "recman_testing.h"
#include "testing/temp_dir.h"

namespace ov::recman {
namespace {

using testing::E;
using testing::Get;
using testing::Insert;
using testing::Key;
using testing::Op;

constexpr gid_t kCommonGroup = 65532;
struct User {
  uid_t uid;
  gid_t gid;
  std::vector<gid_t> groups;
};
const User kOwner{65533, 65533, {}};
const User kReader{65534, 65534, {}};

// Runs body in a child process as user, with umask 022; its exit code (body's result).
int AsUser(const User& user, const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    umask(022);
    if (setgroups(user.groups.size(), user.groups.data()) != 0 ||
        setresgid(user.gid, user.gid, user.gid) != 0 ||
        setresuid(user.uid, user.uid, user.uid) != 0) {
      _exit(100);
    }
    _exit(body());
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return 101;
  return WEXITSTATUS(status);
}

FileSpec Spec() {
  FileSpec spec;
  spec.record_length = 8;
  spec.keys = {Key(0, 8)};
  return spec;
}

int CreateWithOneRecord(const std::string& path) {
  if (Status status = E().Create(path, Spec()); status != kOk) return status;
  auto file = testing::OpenOrDie(path);
  return file == nullptr ? 99 : Insert(*file, "RECORD01");
}

// Opens the file in mode and inserts a record, or reads RECORD01 when record is empty:
// the status of the first step that fails, else 0.
int Use(const std::string& path, int mode, const std::string& record = "") {
  std::unique_ptr<File> file;
  if (Status status = E().Open(path, mode, &file); status != kOk) return status;
  if (record.empty()) return Get(*file, Op::kEqual, 0, "RECORD01") == "RECORD01" ? 0 : 98;
  return Insert(*file, record);
}

class SharedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as other users";
  }
  ov::testing::TempDir dir_;
  const std::string path_ = dir_ / "P1.DAT";
};

TEST_F(SharedTest, AReaderNeverLocksTheOwnerOut) {
  // Anyone may make files in the directory: the reader could make the WAL files.
  std::filesystem::permissions(dir_.path(), std::filesystem::perms::all);
  ASSERT_EQ(AsUser(kOwner, [&] { return CreateWithOneRecord(path_); }), 0);
  EXPECT_EQ(AsUser(kReader, [&] { return Use(path_, kOpenReadOnly); }), 0);
  EXPECT_EQ(AsUser(kReader, [&] { return Use(path_, kOpenNormal, "READER01"); }), kAccessDenied);
  EXPECT_EQ(AsUser(kOwner, [&] { return Use(path_, kOpenNormal, "OWNER001"); }), 0);
  EXPECT_EQ(AsUser(kReader, [&] { return Use(path_, kOpenReadOnly); }), 0);
  EXPECT_EQ(AsUser(kOwner, [&] { return Use(path_, kOpenNormal, "OWNER002"); }), 0);

  // Without the WAL files the reader is refused rather than make them; the owner makes them
  // again, after which the reader reads.
  std::filesystem::remove(path_ + "-wal");
  std::filesystem::remove(path_ + "-shm");
  EXPECT_EQ(AsUser(kReader, [&] { return Use(path_, kOpenReadOnly); }), kAccessDenied);
  EXPECT_EQ(AsUser(kOwner, [&] { return Use(path_, kOpenNormal, "OWNER003"); }), 0);
  EXPECT_EQ(AsUser(kReader, [&] { return Use(path_, kOpenReadOnly); }), 0);
  for (const char* suffix : {"", "-wal", "-shm", ".lck"}) {
    struct stat st;
    ASSERT_EQ(stat((path_ + suffix).c_str(), &st), 0) << suffix;
    EXPECT_EQ(st.st_uid, kOwner.uid) << suffix;
  }
}

TEST_F(SharedTest, PermissionsGiveStatus46) {
  ASSERT_EQ(chown(dir_.path().c_str(), kOwner.uid, kOwner.gid), 0);
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  ASSERT_EQ(AsUser(kOwner, [&] { return CreateWithOneRecord(path_); }), 0);
  // Not readable by others: access denied, not an I/O error.
  ASSERT_EQ(chmod(path_.c_str(), 0600), 0);
  EXPECT_EQ(AsUser(kReader,
                   [&] {
                     std::unique_ptr<File> file;
                     Status status = E().Open(path_, kOpenReadOnly, &file);
                     return status == kAccessDenied && E().last_os_error() == EACCES ? 0 : status;
                   }),
            0);
  // Readable, in a directory the reader may not write, without its WAL files: access denied,
  // not "not a record file".
  ASSERT_EQ(chmod(path_.c_str(), 0644), 0);
  std::filesystem::remove(path_ + "-wal");
  std::filesystem::remove(path_ + "-shm");
  EXPECT_EQ(AsUser(kReader, [&] { return Use(path_, kOpenReadOnly); }), kAccessDenied);
}

TEST_F(SharedTest, MembersOfTheDirectorysGroupAllWrite) {
  ASSERT_EQ(chown(dir_.path().c_str(), 0, kCommonGroup), 0);
  ASSERT_EQ(chmod(dir_.path().c_str(), 02775), 0);
  const User first{65533, 65533, {kCommonGroup}};
  const User second{65534, 65534, {kCommonGroup}};
  ASSERT_EQ(AsUser(first, [&] { return CreateWithOneRecord(path_); }), 0);
  EXPECT_EQ(AsUser(second, [&] { return Use(path_, kOpenNormal, "SECOND01"); }), 0);
  EXPECT_EQ(AsUser(first, [&] { return Use(path_, kOpenNormal, "FIRST001"); }), 0);
  EXPECT_EQ(AsUser(second, [&] { return Use(path_, kOpenNormal, "SECOND02"); }), 0);
  for (const char* suffix : {"", "-wal", "-shm", ".lck"}) {
    struct stat st;
    ASSERT_EQ(stat((path_ + suffix).c_str(), &st), 0) << suffix;
    EXPECT_EQ(st.st_gid, kCommonGroup) << suffix;
    EXPECT_EQ(st.st_mode & 0777, 0664u) << suffix;
  }
  // Root's own files are made for the record file's owner.
  std::filesystem::remove(path_ + ".lck");
  auto file = testing::OpenOrDie(path_);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(Get(*file, Op::kLock, 0, "RECORD01"), "RECORD01");
  struct stat st;
  ASSERT_EQ(stat((path_ + ".lck").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, first.uid);
}

}  // namespace
}  // namespace ov::recman
