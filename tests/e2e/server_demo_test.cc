// The demo installation moved onto a PostgreSQL server with ovfile copy runs through ov
// exactly as from its files.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "testing/pg_cluster.h"
#include "testing/programs.h"
#include "testing/temp_dir.h"

namespace ov::testing {
namespace {

namespace fs = std::filesystem;

// A screen dump with the clock of its title frame blanked, so two runs a second apart compare
// equal.
std::string WithoutClock(const std::string& screens) {
  static const std::regex clock(R"(\d{1,2}:\d{2}:\d{2}[ap]m)");
  return std::regex_replace(screens, clock, "--:--:--");
}

class ServerDemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cluster_ = PgCluster::Get();
    if (cluster_ == nullptr) GTEST_SKIP() << PgCluster::Instance().why();
    for (const char* name : {"files", "server"}) ASSERT_EQ(MakeDemo(dir_ / name), 0);
  }

  // Moves every record file of the installation (each has its lock file beside it) onto the
  // server, one schema per directory, with ovfile copy. The number of files moved.
  int MoveToServer(const fs::path& system) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(system)) {
      if (entry.path().extension() == ".lck")
        files.push_back(entry.path().parent_path() / entry.path().stem());
    }
    const fs::path aside = dir_ / "aside";
    int moved = 0;
    for (const fs::path& file : files) {
      const fs::path kept = aside / fs::relative(file, system);
      fs::create_directories(kept.parent_path());
      fs::rename(file, kept);
      for (const char* suffix : {"-wal", "-shm", ".lck"}) fs::remove(file.string() + suffix);
      if (!fs::exists(file.parent_path() / "SERVER.SYS")) cluster_->UseIn(file.parent_path());
      int code = RunProgram({OvFilePath(), "copy", kept.string(), file.string()},
                            {"", {}, dir_ / "copy.out"});
      EXPECT_EQ(code, 0) << file << ReadFile(dir_ / "copy.out.err");
      ++moved;
    }
    return moved;
  }

  // The screens of a headless run, and its exit code.
  std::string Run(const std::string& system, const std::string& keys, int* code) {
    *code = RunProgram(
        {OvPath(), "--system", system, "--task", "DAILY"},
        {dir_.path().string(), {"OV_CONSOLE=headless", "OV_SCREEN_DUMP="}, dir_ / "out"}, keys);
    EXPECT_EQ(ReadFile(dir_ / "out.err"), "");
    return WithoutClock(ReadFile(dir_ / "out"));
  }

  PgCluster* cluster_ = nullptr;
  TempDir dir_;
};

TEST_F(ServerDemoTest, RunsFromTheServerAsFromFiles) {
  ASSERT_GE(MoveToServer(dir_ / "server"), 5);
  const std::string keys = "<SNAP><ENTER><SNAP><DOWN><ENTER><SNAP>";
  int from_files = -1, from_server = -1;
  const std::string expected = Run(dir_ / "files", keys, &from_files);
  EXPECT_EQ(Run(dir_ / "server", keys, &from_server), expected);
  EXPECT_EQ(from_server, from_files);
  EXPECT_NE(expected.find("Demo Sales Company"), std::string::npos) << expected;
}

TEST_F(ServerDemoTest, OvsetupBuildsStraightOntoTheServer) {
  const std::string url = "OV_DATABASE_URL=" + cluster_->connection();
  const std::string direct = dir_ / "direct";
  // Another test of this server may have used the schema of SALES: --force takes it over.
  ASSERT_EQ(
      RunProgram({OvSetupPath(), "--demo", direct, "--force"}, {"/", {url}, dir_ / "setup.out"}), 0)
      << ReadFile(dir_ / "setup.out.err");
  EXPECT_FALSE(fs::exists(direct + "/VOLUME.SYS"));  // on the server, not beside it
  const std::string keys = "<SNAP><ENTER><SNAP>";
  int from_files = -1;
  const std::string expected = Run(dir_ / "files", keys, &from_files);
  const int from_server = RunProgram(
      {OvPath(), "--system", direct, "--task", "DAILY"},
      {dir_.path().string(), {"OV_CONSOLE=headless", "OV_SCREEN_DUMP=", url}, dir_ / "out"}, keys);
  EXPECT_EQ(ReadFile(dir_ / "out.err"), "");
  EXPECT_EQ(WithoutClock(ReadFile(dir_ / "out")), expected);
  EXPECT_EQ(from_server, from_files);
}

// Installations whose database directories have the same name share that name's schema on a
// server: a second one is refused unless --force, naming the schema, and a schema line of its
// own in the directory's SERVER.SYS keeps it apart.
TEST_F(ServerDemoTest, OvsetupRefusesASchemaAnotherInstallationUses) {
  const std::string url = "OV_DATABASE_URL=" + cluster_->connection();
  auto setup = [&](const std::string& contacts, const std::string& sys, bool force) {
    std::vector<std::string> argv = {OvSetupPath(), "--generate", contacts, sys};
    if (force) argv.push_back("--force");
    return RunProgram(argv, {"/", {url}, dir_ / "setup.out"});
  };
  auto contacts = [&](const std::string& sys) {
    RunProgram({OvFilePath(), "stat", sys + "/SALES/P1.DAT"}, {"/", {url}, dir_ / "stat.out"});
    const std::string stat = ReadFile(dir_ / "stat.out");
    return stat.substr(0, stat.find('\n'));
  };
  const std::string first = dir_ / "first/one", second = dir_ / "second/two";
  // Another test of this server may have used the schema: the first installation takes it.
  ASSERT_EQ(setup("5", first, true), 0) << ReadFile(dir_ / "setup.out.err");
  EXPECT_EQ(setup("9", second, false), 1);
  EXPECT_NE(
      ReadFile(dir_ / "setup.out.err")
          .find(second + "/SALES would keep its record files in the schema sales on its server"),
      std::string::npos)
      << ReadFile(dir_ / "setup.out.err");
  EXPECT_EQ(contacts(first), "records:        5");

  fs::create_directories(second + "/SALES");
  WriteFile(second + "/SALES/SERVER.SYS", cluster_->connection() + "\nschema sales_two\n");
  ASSERT_EQ(setup("9", second, false), 0) << ReadFile(dir_ / "setup.out.err");
  EXPECT_EQ(contacts(second), "records:        9");
  EXPECT_EQ(contacts(first), "records:        5");
  EXPECT_EQ(setup("7", second, true), 0) << ReadFile(dir_ / "setup.out.err");
  EXPECT_EQ(contacts(second), "records:        7");
  EXPECT_EQ(contacts(first), "records:        5");
}

}  // namespace
}  // namespace ov::testing
