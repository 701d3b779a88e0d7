// What only the PostgreSQL engine has: the setting that names a directory's server, and a
// server that goes away while files are open.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/recman/engine.h"
#include "platform/recman/pg_setting.h"
#include "recman_testing.h"
#include "testing/child_process.h"
#include "testing/pg_cluster.h"
#include "testing/temp_dir.h"

namespace ov::recman {
namespace {

using ov::testing::PgCluster;
using ov::testing::WriteFile;
using testing::Get;
using testing::Insert;
using testing::Key;
using testing::Op;

class PgSettingTest : public ::testing::Test {
 protected:
  void SetUp() override { unsetenv(kDatabaseUrlVariable); }
  void TearDown() override { unsetenv(kDatabaseUrlVariable); }
  std::string Read(PgSetting* setting, std::string* why) {
    return std::to_string(ReadPgSetting(dir_ / "P1.DAT", setting, why));
  }
  ov::testing::TempDir dir_;
};

TEST_F(PgSettingTest, ASettingFileNamesTheServerAndSchema) {
  PgSetting setting;
  std::string why;
  EXPECT_EQ(Read(&setting, &why), std::to_string(kFileNotFound));  // SQLite serves it
  WriteFile(dir_ / "SERVER.SYS", "# the sales server\n\nhost=db1 dbname=sales\nschema east\n");
  ASSERT_EQ(Read(&setting, &why), "0") << why;
  EXPECT_EQ(setting.connection, "host=db1 dbname=sales");
  EXPECT_EQ(setting.schema, "east");
  // Without a schema line the directory's own name, in lower case, is the schema.
  WriteFile(dir_ / "SERVER.SYS", "postgresql://db1/sales\n");
  ASSERT_EQ(Read(&setting, &why), "0") << why;
  std::string own = dir_.path().filename().string();
  for (char& c : own) c = std::isalnum(static_cast<unsigned char>(c)) ? std::tolower(c) : '_';
  EXPECT_EQ(setting.schema, own);
}

TEST_F(PgSettingTest, TheVariableServesDirectoriesWithoutASettingFile) {
  setenv(kDatabaseUrlVariable, "host=/run/db dbname=ov", 1);
  PgSetting setting;
  std::string why;
  ASSERT_EQ(Read(&setting, &why), "0") << why;
  EXPECT_EQ(setting.connection, "host=/run/db dbname=ov");
  WriteFile(dir_ / "SERVER.SYS", "host=db2\n");  // the directory's own setting wins
  ASSERT_EQ(Read(&setting, &why), "0") << why;
  EXPECT_EQ(setting.connection, "host=db2");
}

TEST_F(PgSettingTest, PasswordsAndBadSettingsAreRefusedWithTheReason) {
  struct Case {
    const char* content;
    Status status;
    const char* reason;
  };
  const Case kCases[] = {
      {"host=db1 password=secret\n", kAccessDenied, "holds a password"},
      {"postgresql://sales:secret@db1/ov\n", kAccessDenied, "holds a password"},
      {"host=db1 colour=blue\n", kInvalidFileName, "not a connection string"},
      {"host=db1\nschema Sales-East\n", kInvalidFileName, "schema"},
      {"host=db1\nport 5432\n", kInvalidFileName, "unknown line"},
      {"# nothing\n", kInvalidFileName, "names no server"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.content);
    WriteFile(dir_ / "SERVER.SYS", c.content);
    PgSetting setting;
    std::string why;
    EXPECT_EQ(Read(&setting, &why), std::to_string(c.status));
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    EXPECT_EQ(why.find("secret"), std::string::npos) << why;  // the password is never repeated
  }
  // Through the variable too; and an open through the engine says why.
  std::remove((dir_ / "SERVER.SYS").c_str());
  setenv(kDatabaseUrlVariable, "host=db1 password=secret", 1);
  std::unique_ptr<File> file;
  EXPECT_EQ(PgEngine().Open(dir_ / "P1.DAT", kOpenNormal, &file), kAccessDenied);
  EXPECT_EQ(PgEngine().last_os_error(), EACCES);
  const std::string& message = PgEngineMessage();
  EXPECT_NE(message.find("OV_DATABASE_URL holds a password"), std::string::npos) << message;
  EXPECT_NE(message.find(".pgpass"), std::string::npos) << message;
}

FileSpec OneKey() {
  FileSpec spec;
  spec.record_length = 8;
  spec.keys = {Key(0, 8)};
  return spec;
}

TEST(PgServerTest, AServerThatGoesAwayGivesAnIoErrorAtOnceAndIsUsableOnceBack) {
  PgCluster* cluster = PgCluster::Get();
  if (cluster == nullptr) GTEST_SKIP() << PgCluster::Instance().why();
  ov::testing::TempDir dir;
  cluster->UseIn(dir.path());
  const std::string path = dir / "GONE.DAT";
  ASSERT_EQ(PgEngine().Create(path, OneKey()), kOk);
  auto file = testing::OpenOrDie(path);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(Insert(*file, "00000001"), kOk);
  ASSERT_EQ(Get(*file, Op::kLock, 0, "00000001"), "00000001");

  ASSERT_TRUE(cluster->Stop());
  auto begun = std::chrono::steady_clock::now();
  EXPECT_EQ(Get(*file, Op::kEqual, 0, "00000001"), "status 2");
  EXPECT_EQ(PgEngine().last_os_error(), ECONNRESET) << PgEngineMessage();
  EXPECT_EQ(Insert(*file, "00000002"), kIoError);
  std::unique_ptr<File> other;
  EXPECT_EQ(PgEngine().Open(path, kOpenNormal, &other), kIoError);
  EXPECT_EQ(PgEngine().last_os_error(), ECONNREFUSED);
  EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(5));
  EXPECT_EQ(file->Unlock(), kOk);
  file.reset();

  // The next open connects to the restarted server: nothing committed was lost.
  ASSERT_TRUE(cluster->Start());
  file = testing::OpenOrDie(path);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(testing::Scan(*file, 0), "00000001");
  EXPECT_EQ(Get(*file, Op::kLock, 0, "00000001"), "00000001");  // the lock went with the server
}

}  // namespace
}  // namespace ov::recman
