// ovsetup run as a program, and the installation it leaves, read back through the record
// manager.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "records/volume_records.h"
#include "session/session.h"
#include "settings/options_record.h"
#include "store/record_manager.h"
#include "testing/programs.h"
#include "testing/temp_dir.h"
#include "tools/ovsetup/installation.h"

namespace ov::setup {
namespace {

namespace fs = std::filesystem;
using namespace ov::settings;

class OvSetupTest : public ::testing::Test {
 protected:
  int Setup(std::vector<std::string> args) {
    args.insert(args.begin(), ov::testing::OvSetupPath());
    return ov::testing::RunProgram(args, {"/", {}, dir_ / "out"});
  }
  std::string Errors() const { return ov::testing::ReadFile(dir_ / "out.err"); }
  std::string Sys() const { return dir_ / "sys"; }

  // Reads one record of a record file of the installation.
  std::vector<Byte> Record(const std::string& file, const std::string& key) {
    EXPECT_EQ(chdir(Sys().c_str()), 0);
    (void)store::Initialise();
    std::string path = file;
    store::Handle handle = 0;
    EXPECT_EQ(store::OpenFile(path, store::kOpenReadOnly, &handle), 0) << file;
    std::vector<Byte> record(4096, 0);
    EXPECT_EQ(store::ReadRecord(handle, key, record), 0) << key;
    (void)store::CloseAll();
    record.resize(DecodeFixed16(record));
    return record;
  }

  ov::testing::TempDir dir_;
};

TEST_F(OvSetupTest, UpperCollatingTable) {
  const auto table = UpperCollatingTable();
  EXPECT_EQ(table[0], 0xAC);
  EXPECT_EQ(std::string(table.begin() + 1, table.begin() + 9), "UPPER   ");
  for (int c = 0; c < 256; ++c) {
    const int expected = c >= 'a' && c <= 'z' ? c - 32 : c;
    ASSERT_EQ(table[9 + c], expected) << c;
  }
}

TEST_F(OvSetupTest, DemoInstallation) {
  ASSERT_EQ(Setup({"--demo", Sys()}), 0) << Errors();
  for (const char* file :
       {"UPPER.ALT", "BTPARMS.SYS", "PARM.SYS", "CODES.SYS", "VOLUME.SYS", "CONTROL.SYS",
        "EMAIL.SYS", "MESSAGES.SYS", "HELP.SYS", "printer.drv", "SALES/OV3.MAC"}) {
    EXPECT_TRUE(fs::is_regular_file(Sys() + "/" + file)) << file;
  }
  EXPECT_TRUE(fs::is_directory(Sys() + "/DOCS"));
  EXPECT_EQ(fs::file_size(Sys() + "/UPPER.ALT"), kCollatingFileSize);

  Session s;
  TakeOptions(Record(kParmFileName, kOptionsKey), &s);
  EXPECT_EQ(s.documents_dir, "DOCS\\");
  EXPECT_EQ(s.document_extension, ".DOC");
  EXPECT_EQ(s.word_processor, '0');

  // A find's test looks itself up as its screen says: CODES.SYS, prefix "T", description at 14.
  const std::vector<Byte> test = Record("CODES.SYS", "TPM");
  ASSERT_GE(test.size(), 27u);
  EXPECT_EQ(std::string(test.begin() + 14, test.begin() + 27), "Partial match");

  // The records stored are the ones built, whole.
  const std::vector<Byte> database = Record(records::kVolumeFileName, "01SALES     ");
  EXPECT_EQ(database, DemoDatabaseRecord());
  ASSERT_EQ(database.size(), records::kDatabaseRecordSize);
  EXPECT_EQ(layout::GetText(database, records::DatabaseField("database directory")),
            "SALES" + std::string(61, ' '));
  EXPECT_EQ(layout::GetByte(database, records::DatabaseField("multi-contact")), 'Y');
  const std::vector<Byte> keys = Record(records::kVolumeFileName, "35SALES     ");
  EXPECT_EQ(keys, DemoKeyTable());
  ASSERT_EQ(keys.size(), records::kKeyTableRecordSize);
  EXPECT_EQ(layout::GetText(layout::Bytes(keys, records::KeyTableField("keys"), 0),
                            records::KeyEntryField("name")),
            "Contact Number ");
}

TEST_F(OvSetupTest, ExistingInstallationIsReplacedOnlyWithForce) {
  ASSERT_EQ(Setup({"--demo", Sys()}), 0) << Errors();
  EXPECT_EQ(Setup({"--demo", Sys()}), 1);
  EXPECT_NE(Errors().find("already holds an installation"), std::string::npos) << Errors();
  EXPECT_EQ(Setup({"--demo", Sys(), "--force"}), 0) << Errors();
}

// Missing or incomplete installation data is an error, and nothing is left behind.
TEST_F(OvSetupTest, MissingOrIncompleteDataIsRefused) {
  fs::create_directories(dir_ / "partial/help");
  ov::testing::WriteFile(dir_ / "partial/OV3.MAC", "");
  struct Case {
    std::string data;
    std::string message;
  };
  const Case cases[] = {
      {dir_ / "missing",
       "the installation data directory " + (dir_ / "missing") + " does not exist"},
      {dir_ / "partial", "is incomplete: it has no messages.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Setup({"--demo", dir_ / "new/sys", "--data", c.data}), 1) << c.data;
    EXPECT_NE(Errors().find(c.message), std::string::npos) << Errors();
    EXPECT_FALSE(fs::exists(dir_ / "new")) << c.data;
  }
}

// Installation data that parses but would make a broken installation is refused, naming the
// file and line, and nothing is made.
TEST_F(OvSetupTest, BadDataIsRefusedWithItsFileAndLine) {
  const struct {
    const char* file;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"messages.txt", "", "messages.txt: line 1: the file holds no messages"},
      {"messages.txt", "# only a comment\n\n", "messages.txt: line 2: the file holds no messages"},
      {"dictionary/DDB.txt", "", "dictionary/DDB.txt, line 1: the dictionary has no fields"},
      {"dictionary/DCB.txt", "# name | type\n",
       "dictionary/DCB.txt, line 1: the dictionary has no fields"},
      {"OV3.MAC",
       "<BEGDEF><ALTD>\n\x7f"
       "ELF\x02\x01\x01\x00",
       "OV3.MAC, line 2: the byte 0x02 is no text"},
      {"codes.txt", "0 | CAL | Phone call\nQ | AB | A code of no field\n",
       "codes.txt, line 2: unknown code kind Q"},
  };
  for (const auto& c : cases) {
    const fs::path data = dir_ / "data";
    fs::remove_all(data);
    fs::copy(OV_SOURCE_DIR "/data", data, fs::copy_options::recursive);
    ov::testing::WriteFile(data / c.file, c.bytes);
    EXPECT_EQ(Setup({"--demo", dir_ / "new/sys", "--data", data}), 1) << c.file;
    EXPECT_NE(Errors().find((data / c.message).string()), std::string::npos)
        << c.file << ": " << Errors();
    EXPECT_FALSE(fs::exists(dir_ / "new")) << c.file;
  }
  // A DOS end-of-file mark ends a macro file that is text.
  ov::testing::WriteFile(dir_ / "data/codes.txt", "0 | CAL | Phone call\n");
  ov::testing::WriteFile(dir_ / "data/OV3.MAC", "<BEGDEF><ALTD><DATE><ENDDEF>\r\n\x1a");
  EXPECT_EQ(Setup({"--demo", dir_ / "new/sys", "--data", dir_ / "data"}), 0) << Errors();
}

// The directories made take the umask; in a setgid group directory they are shared as it is
// (group-writable, setgid, its group) and so are the record files in them. Replacing an
// installation keeps the modes and group its directories were given.
TEST_F(OvSetupTest, DirectoriesTakeTheUmaskAndASharedParent) {
  // A group of this user's to share the parent in (for root any group will do).
  const gid_t group = geteuid() == 0 ? 65534 : getegid();
  const struct {
    const char* name;
    mode_t parent, mask, directory, record;
  } cases[] = {
      {"umask 022", 0755, 022, 0755, 0644},
      {"umask 077", 0755, 077, 0700, 0600},
      {"shared", 02775, 022, 02775, 0664},
  };
  auto mode_of = [](const fs::path& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  };
  auto group_of = [](const fs::path& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_gid : static_cast<gid_t>(-1);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path parent = dir_ / c.name;
    fs::create_directory(parent);
    const bool shared = c.parent & S_ISGID;
    ASSERT_EQ(chown(parent.c_str(), static_cast<uid_t>(-1), shared ? group : getegid()), 0);
    ASSERT_EQ(chmod(parent.c_str(), c.parent), 0);
    const mode_t old_mask = umask(c.mask);
    const int code = Setup({"--demo", parent / "sys"});
    umask(old_mask);
    ASSERT_EQ(code, 0) << Errors();
    for (const char* made : {"sys", "sys/SALES", "sys/DOCS"}) {
      EXPECT_EQ(mode_of(parent / made), c.directory) << made;
      if (shared) {
        EXPECT_EQ(group_of(parent / made), group) << made;
      }
    }
    EXPECT_EQ(mode_of(parent / "sys/SALES/P1.DAT"), c.record);
  }
  const fs::path sys = dir_ / "shared/sys";
  ASSERT_EQ(chmod(sys.c_str(), 02770), 0);
  ASSERT_EQ(Setup({"--demo", sys, "--force"}), 0) << Errors();
  EXPECT_EQ(mode_of(sys), 02770);
  EXPECT_EQ(mode_of(sys / "SALES"), 02775);
  EXPECT_EQ(group_of(sys), group);
}

// A path too long for the record engine: the message names the file that could not be made,
// and neither a partial installation nor the directories made for it are left.
TEST_F(OvSetupTest, FailureLeavesNothingBehind) {
  std::string sys = dir_ / "long";
  while (sys.size() < 600) sys += "/" + std::string(60, 'd');
  EXPECT_EQ(Setup({"--demo", sys}), 1);
  EXPECT_NE(Errors().find("BTPARMS.SYS failed"), std::string::npos) << Errors();
  EXPECT_NE(Errors().find(sys), std::string::npos) << Errors();
  EXPECT_FALSE(fs::exists(dir_ / "long"));

  // Replacing an installation keeps the files that are not its own.
  ASSERT_EQ(Setup({"--demo", Sys()}), 0) << Errors();
  ov::testing::WriteFile(Sys() + "/SALES/NOTES.TXT", "the user's data");
  ASSERT_EQ(Setup({"--demo", Sys(), "--force"}), 0) << Errors();
  EXPECT_EQ(ov::testing::ReadFile(Sys() + "/SALES/NOTES.TXT"), "the user's data");
  EXPECT_TRUE(fs::is_regular_file(Sys() + "/SALES/OV3.MAC"));
  for (const fs::directory_entry& entry : fs::directory_iterator(dir_.path())) {
    EXPECT_EQ(entry.path().filename().string().rfind(".ovsetup", 0), std::string::npos);
  }
}

TEST_F(OvSetupTest, Usage) {
  EXPECT_EQ(Setup({}), 2);
  EXPECT_NE(Errors().find("give --demo DIR"), std::string::npos) << Errors();
  EXPECT_EQ(Setup({"--help"}), 0);
  EXPECT_EQ(Setup({"--version"}), 0);
  EXPECT_EQ(ov::testing::ReadFile(dir_ / "out"), "ovsetup " OV_VERSION "\n");
}

}  // namespace
}  // namespace ov::setup

namespace ov::setup {
namespace {

// The data written back builds the same installation again.
TEST_F(OvSetupTest, WrittenBackDataMakesTheSameInstallation) {
  ASSERT_EQ(Setup({"--demo", Sys()}), 0) << Errors();
  const std::string data = dir_ / "written";
  ASSERT_EQ(Setup({"--write-back", Sys(), data}), 0) << Errors();
  const std::string again = dir_ / "again";
  ASSERT_EQ(Setup({"--demo", again, "--data", data}), 0) << Errors();
  for (const char* file :
       {"MESSAGES.SYS", "HELP.SYS", "PARM.SYS", "CODES.SYS", "EMAIL.SYS", "VOLUME.SYS",
        "CONTROL.SYS", "SALES/DDB.SYS", "SALES/DCB.SYS", "SALES/P7.DAT", "SALES/P1.DAT",
        "SALES/P3.DAT", "SALES/P5.DAT", "SALES/P6.DAT", "SALES/CP5.DAT", "SALES/CP6.DAT"}) {
    auto dump = [&](const std::string& sys) {
      const std::string out = dir_ / "dump";
      EXPECT_EQ(ov::testing::RunProgram({ov::testing::OvFilePath(), "dump", sys + "/" + file},
                                        {"/", {}, out}),
                0);
      return ov::testing::ReadFile(out);
    };
    EXPECT_EQ(dump(Sys()), dump(again)) << file;
  }
  for (const char* file : {"SALES/OV3.MAC", "printer.drv"}) {
    EXPECT_EQ(ov::testing::ReadFile(Sys() + "/" + file), ov::testing::ReadFile(again + "/" + file))
        << file;
  }
}

}  // namespace
}  // namespace ov::setup
