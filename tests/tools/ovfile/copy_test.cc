// ovfile copy between SQLite files and a PostgreSQL server, and ovfile on a server's files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/engines.h"
#include "testing/programs.h"
#include "testing/temp_dir.h"

namespace {

using ov::testing::PgCluster;

struct Result {
  int exit_code;
  std::string out, err;
};

class CopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PgCluster* cluster = PgCluster::Get();
    if (cluster == nullptr) GTEST_SKIP() << PgCluster::Instance().why();
    for (const char* dir : {"a", "server", "back"}) std::filesystem::create_directory(dir_ / dir);
    cluster->UseIn(dir_ / "server");
  }
  Result Run(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), ov::testing::OvFilePath());
    ov::testing::ChildOptions options{"", {}, dir_ / "out"};
    int exit_code = ov::testing::RunProgram(args, options, input);
    return {exit_code, ov::testing::ReadFile(dir_ / "out"),
            ov::testing::ReadFile(dir_ / "out.err")};
  }
  std::string Dump(const std::string& path, const std::string& key) {
    Result result = Run({"dump", path, "--key", key});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return result.out;
  }
  ov::testing::TempDir dir_;
};

TEST_F(CopyTest, CopiesThereAndBackKeepingEveryKeysOrder) {
  const std::string source = dir_ / "a/F.DAT", server = dir_ / "server/F.DAT",
                    back = dir_ / "back/F.DAT";
  ASSERT_EQ(Run({"create", source, "--record-length", "8", "--key", "0:4", "--key", "4:2:d",
                 "--variable"})
                .exit_code,
            0);
  // Duplicates of key 1 out of key 0's order: only the order of insertion tells theirs.
  ASSERT_EQ(
      Run({"load", source}, "0004AA-4\n0001BB-1\n0003AA-3\n0002AA-2-longer\n0005BB-5\n").exit_code,
      0);
  Result copy = Run({"copy", source, server});
  ASSERT_EQ(copy.exit_code, 0) << copy.err;
  EXPECT_EQ(copy.out, "5 records copied; counts and the order of 2 key(s) agree\n");
  for (const char* key : {"0", "1"}) EXPECT_EQ(Dump(server, key), Dump(source, key)) << key;
  EXPECT_EQ(Dump(server, "1"), "0004AA-4\n0003AA-3\n0002AA-2-longer\n0001BB-1\n0005BB-5\n");
  Result check = Run({"check", server});
  EXPECT_EQ(check.exit_code, 0) << check.out << check.err;

  // A file on the server is replaced only when asked, by copy and by create alike.
  Result again = Run({"copy", source, server});
  EXPECT_EQ(again.exit_code, 1);
  EXPECT_NE(again.err.find("exists already"), std::string::npos) << again.err;
  Result create = Run({"create", server, "--record-length", "8", "--key", "0:4"});
  EXPECT_EQ(create.exit_code, 1);
  EXPECT_EQ(Dump(server, "0"), Dump(source, "0"));

  ASSERT_EQ(Run({"load", server}, "0006AA-6\n").exit_code, 0);
  copy = Run({"copy", server, back});
  ASSERT_EQ(copy.exit_code, 0) << copy.err;
  EXPECT_EQ(copy.out, "6 records copied; counts and the order of 2 key(s) agree\n");
  for (const char* key : {"0", "1"}) EXPECT_EQ(Dump(back, key), Dump(server, key)) << key;
  EXPECT_EQ(Run({"copy", server, back, "--replace"}).exit_code, 0);
}

TEST_F(CopyTest, ACopyFromAMissingFileSaysSoAndMakesNothing) {
  Result copy = Run({"copy", dir_ / "server/NONE.DAT", dir_ / "a/NONE.DAT"});
  EXPECT_EQ(copy.exit_code, 1);
  EXPECT_NE(copy.err.find("NONE.DAT: cannot open: status 12"), std::string::npos) << copy.err;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "a/NONE.DAT"));
}

}  // namespace
