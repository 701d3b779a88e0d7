// ovfile run as a program: create, load, dump, get and stat round trips, bad arguments and
// files, and the messages that name why a file cannot be used.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "store/record_manager.h"
#include "testing/programs.h"
#include "testing/temp_dir.h"

namespace {

struct Result {
  int exit_code;
  std::string out, err;
};

class OvfileTest : public ::testing::Test {
 protected:
  // Runs ovfile with args and input on standard input.
  Result Run(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), ov::testing::OvFilePath());
    return RunCommand(args, input);
  }
  // Runs ovfile as a user without rights to other users' files: "nobody" when the test runs
  // as root, the test's own user otherwise. The test directory is opened to everyone.
  Result RunUnprivileged(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), ov::testing::OvFilePath());
    if (geteuid() == 0) {
      args.insert(args.begin(),
                  {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    }
    chmod(dir_.path().c_str(), 0777);
    return RunCommand(args, input);
  }
  Result RunCommand(const std::vector<std::string>& args, const std::string& input) {
    ov::testing::ChildOptions options{"", {}, dir_ / "out"};
    int exit_code = ov::testing::RunProgram(args, options, input);
    return {exit_code, ov::testing::ReadFile(dir_ / "out"),
            ov::testing::ReadFile(dir_ / "out.err")};
  }

  void MakeAlternate() {
    std::string table =
        "\xac"
        "UPPER   ";
    for (int b = 0; b < 256; ++b) table += static_cast<char>(b >= 'a' && b <= 'z' ? b - 32 : b);
    std::ofstream(alternate_, std::ios::binary) << table;
  }

  int Create(const std::string& path, std::vector<std::string> options = {}) {
    std::vector<std::string> args = {"create", path, "--record-length", "16", "--key", "2:10"};
    args.insert(args.end(), options.begin(), options.end());
    return Run(args).exit_code;
  }

  ov::testing::TempDir dir_;
  std::string file_ = dir_ / "P1.DAT";
  std::string alternate_ = dir_ / "UPPER.ALT";
};

// Records of 16 bytes: an envelope, key 0 = 10 bytes of text at 2 (case-folded), key 1 =
// a 4-byte integer at 12 with duplicates. The texts hold a backslash, a newline byte, NUL
// and bytes above 0x7f.
const char kRecords[] =
    "\\x10\\x00smith     \\x02\\x00\\x00\\x00\n"
    "\\x10\\x00Adams\\\\ \\x0A  \\xFF\\xFF\\xFF\\xFF\n"
    "\\x10\\x00JONES     \\x02\\x00\\x00\\x00\n"
    "\\x10\\x00\\xE9t\\xE9       \\x00\\x01\\x00\\x00\n";

TEST_F(OvfileTest, CreateLoadDumpGetAndStat) {
  MakeAlternate();
  Result r = Run({"create", file_, "--record-length", "16", "--page-size", "1024", "--key",
                  "2:10:a", "--key", "12:4:di", "--alternate", alternate_});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  r = Run({"load", file_}, kRecords);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out,
            "line 1: status 0 (success)\nline 2: status 0 (success)\n"
            "line 3: status 0 (success)\nline 4: status 0 (success)\n");

  r = Run({"dump", file_});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out,
            "\\x10\\x00Adams\\\\ \\x0A  \\xFF\\xFF\\xFF\\xFF\n"
            "\\x10\\x00JONES     \\x02\\x00\\x00\\x00\n"
            "\\x10\\x00smith     \\x02\\x00\\x00\\x00\n"
            "\\x10\\x00\\xE9t\\xE9       \\x00\\x01\\x00\\x00\n");
  r = Run({"dump", file_, "--key", "1"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out,
            "\\x10\\x00Adams\\\\ \\x0A  \\xFF\\xFF\\xFF\\xFF\n"
            "\\x10\\x00smith     \\x02\\x00\\x00\\x00\n"
            "\\x10\\x00JONES     \\x02\\x00\\x00\\x00\n"
            "\\x10\\x00\\xE9t\\xE9       \\x00\\x01\\x00\\x00\n");

  // A hex dump loads into a second file and dumps the same.
  Result hex = Run({"dump", file_, "--hex"});
  ASSERT_EQ(hex.exit_code, 0);
  EXPECT_EQ(hex.out.substr(0, hex.out.find('\n')), "10004164616D735C200A2020FFFFFFFF");
  std::string copy = dir_ / "COPY.DAT";
  ASSERT_EQ(Run({"create", copy, "--record-length", "16", "--key", "2:10:a", "--key", "12:4:di",
                 "--alternate", alternate_})
                .exit_code,
            0);
  ASSERT_EQ(Run({"load", copy, "--hex"}, hex.out).exit_code, 0);
  EXPECT_EQ(Run({"dump", copy}).out, Run({"dump", file_}).out);

  // Keys are given in the same form; short ones are padded with blanks.
  r = Run({"get", file_, "jones"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "\\x10\\x00JONES     \\x02\\x00\\x00\\x00\n");
  r = Run({"get", file_, "ADAMS\\\\ \\x0a"});
  EXPECT_EQ(r.out, "\\x10\\x00Adams\\\\ \\x0A  \\xFF\\xFF\\xFF\\xFF\n");
  r = Run({"get", file_, "\\x02\\x00\\x00\\x00", "--key", "1"});
  EXPECT_EQ(r.out, "\\x10\\x00smith     \\x02\\x00\\x00\\x00\n");
  r = Run({"get", file_, "nobody"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("status 4"), std::string::npos) << r.err;

  r = Run({"stat", file_});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out,
            "records:        4\n"
            "record length:  16\n"
            "fixed length:   16\n"
            "page size:      1024\n"
            "records are:    fixed length\n"
            "keys:           2\n"
            "key 0: length 10, unique, not modifiable\n"
            "  segment 0: offset 2, length 10, alternate, flags a\n"
            "key 1: length 4, duplicates, not modifiable\n"
            "  segment 0: offset 12, length 4, integer, flags di\n");
}

// A short key is padded as the file's keys are: with blanks, else with zero bytes; a key
// written out to its length is looked up as it is.
TEST_F(OvfileTest, GetPadsAShortKeyAsTheFileDoes) {
  ASSERT_EQ(Create(file_), 0);
  ASSERT_EQ(Run({"load", file_},
                "\\x10\\x00brown\\x00\\x00\\x00\\x00\\x00zero\n"
                "\\x10\\x00green     blnk\n"
                "\\x10\\x00grey      blnk\n"
                "\\x10\\x00grey\\x00\\x00\\x00\\x00\\x00\\x00zero\n")
                .exit_code,
            0);
  const struct {
    const char* key;
    const char* found;  // the last 4 bytes of the record found; "" for none
  } cases[] = {
      {"brown", "zero"},
      {"green", "blnk"},
      {"grey", "blnk"},  // blanks first
      {"grey\\x00\\x00\\x00\\x00\\x00\\x00", "zero"},
      {"brown     ", ""},
      {"blue", ""},
  };
  for (const auto& c : cases) {
    const Result r = Run({"get", file_, c.key});
    EXPECT_EQ(r.exit_code, *c.found ? 0 : 1) << c.key << r.err;
    if (*c.found) {
      EXPECT_EQ(r.out.substr(r.out.size() - 5, 4), c.found) << c.key;
    }
  }
}

TEST_F(OvfileTest, LoadReportsEveryLine) {
  ASSERT_EQ(
      Run({"create", file_, "--record-length", "4", "--variable", "--key", "0:2,2:2:b"}).exit_code,
      0);
  Result r = Run({"load", file_}, "abcd\r\nab\nabcd\nab\\q\nabcefghi\n");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out,
            "line 1: status 0 (success)\n"
            "line 2: status 22 (record length does not fit the file)\n"
            "line 3: status 5 (duplicate key)\n"
            "line 4: bad escape (write \\\\ or \\xHH)\n"
            "line 5: status 0 (success)\n");
  EXPECT_NE(r.err.find("3 line(s) not loaded"), std::string::npos) << r.err;
  r = Run({"stat", file_});
  EXPECT_NE(r.out.find("record length:  8 (longest record stored)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("records are:    variable length\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("key 0: length 4, unique, not modifiable\n"
                       "  segment 0: offset 0, length 2, text, flags -\n"
                       "  segment 1: offset 2, length 2, binary, flags b\n"),
            std::string::npos)
      << r.out;
}

// A load of more lines than one transaction takes: every line reported in order, the failing
// ones alone not stored.
TEST_F(OvfileTest, LoadManyLines) {
  ASSERT_EQ(Create(file_), 0);
  std::string input, expected;
  constexpr int kLines = 25000;
  for (int i = 1; i <= kLines; ++i) {
    char line[40];
    std::snprintf(line, sizeof line, "\\x10\\x00%010d    \n", i == 15000 ? 14999 : i);
    input += i == 20001 ? "\\q\n" : line;
    expected += "line " + std::to_string(i) + ": " +
                (i == 15000   ? "status 5 (duplicate key)"
                 : i == 20001 ? "bad escape (write \\\\ or \\xHH)"
                              : "status 0 (success)") +
                "\n";
  }
  Result r = Run({"load", file_}, input);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(r.out == expected);  // not shown: 25,000 lines
  EXPECT_NE(r.err.find("2 line(s) not loaded"), std::string::npos) << r.err;
  r = Run({"stat", file_});
  EXPECT_NE(r.out.find("records:        " + std::to_string(kLines - 2) + "\n"), std::string::npos)
      << r.out;
}

// A tmpfs of a given size mounted on a new directory while it lives.
class SmallDisk {
 public:
  SmallDisk(const std::string& directory, const std::string& size) : directory_(directory) {
    std::filesystem::create_directory(directory);
    mounted_ = mount("tmpfs", directory.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                     ("size=" + size).c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(directory_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  std::string directory_;
  bool mounted_;
};

// A load that fills the disk reports status 18 for every line it could not store and stops
// there; what it reported stored is in the file, whole. With the input a file, groups are as
// large as they get: on the smaller disk an insert of the first group finds the disk full, on
// the larger one the first group is stored and the commit of the next one fails.
TEST_F(OvfileTest, LoadStopsAtAFullDiskWithStatus18) {
  std::string input;
  for (int i = 0; i < 30000; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "%010d", i);
    input += "l\\x00" + std::string(key) + std::string(96, 'x') + "\n";  // 108 bytes
  }
  const std::string input_file = dir_ / "input";
  ov::testing::WriteFile(input_file, input);
  struct Case {
    const char* size;
    bool some_stored;
  } cases[] = {{"1m", false}, {"4m", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    SmallDisk disk(dir_ / "disk", c.size);
    if (!disk.mounted()) GTEST_SKIP() << "a small tmpfs cannot be mounted (needs root)";
    const std::string file = dir_ / "disk/P1.DAT";
    ASSERT_EQ(Run({"create", file, "--record-length", "108", "--key", "2:10"}).exit_code, 0);
    Result r = RunCommand({"/bin/sh", "-c", "exec \"$0\" load \"$1\" < \"$2\"",
                           ov::testing::OvFilePath(), file, input_file},
                          "");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out.find("status 2 "), std::string::npos) << r.out.substr(0, 2000);
    const std::string stop = "the disk is full: the load stopped after line ";
    const std::size_t at = r.err.find(stop);
    ASSERT_NE(at, std::string::npos) << r.err;
    const int last = std::stoi(r.err.substr(at + stop.size()));
    // Lines up to the last one read are reported, its own report last; no more were read.
    const std::string final_report = r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1);
    EXPECT_NE(final_report.find(std::to_string(last) + ": "), std::string::npos) << final_report;
    EXPECT_NE(final_report.find("status 18 (disk full)"), std::string::npos) << final_report;
    EXPECT_EQ(r.err.find(std::to_string(last + 1)), std::string::npos) << r.err;
    int stored = 0;
    for (std::size_t p = 0; (p = r.out.find("status 0 (success)", p)) != std::string::npos; ++p) {
      ++stored;
    }
    EXPECT_EQ(stored > 0, c.some_stored);
    EXPECT_NE(Run({"stat", file}).out.find("records:        " + std::to_string(stored) + "\n"),
              std::string::npos);
    EXPECT_EQ(Run({"check", file}).out, "no problems found\n");
  }
}

// A load that waits for more input has committed what it loaded: other programs see it and
// may write meanwhile.
TEST_F(OvfileTest, LoadCommitsBeforeWaitingForInput) {
  ASSERT_EQ(Create(file_), 0);
  auto record = [](std::string key) {
    key.resize(14, ' ');
    return "\\x10\\x00" + key + "\n";
  };
  const std::string output = dir_ / "load.out";
  ov::testing::ChildProcess load({ov::testing::OvFilePath(), "load", file_}, {"", {}, output});
  load.Write(record("one") + record("two"));
  for (int waited = 0; waited < 30000 && load.Output().find("line 2:") == std::string::npos;
       ++waited) {
    usleep(1000);
  }
  EXPECT_EQ(load.Output(), "line 1: status 0 (success)\nline 2: status 0 (success)\n");
  EXPECT_EQ(Run({"dump", file_}).out, record("one") + record("two"));
  EXPECT_EQ(Run({"load", file_}, record("three")).exit_code, 0);
  load.Write(record("four"));
  load.CloseInput();
  EXPECT_EQ(load.Wait(), 0) << load.Errors();
  EXPECT_EQ(Run({"dump", file_}).out,
            record("four") + record("one") + record("three") + record("two"));
}

TEST_F(OvfileTest, BadArgumentsAndFilesFail) {
  ASSERT_EQ(Run({"create", file_, "--record-length", "8", "--key", "0:4"}).exit_code, 0);
  std::ofstream(dir_ / "TEXT.DAT") << "not a record file\n";
  std::string text_file = dir_ / "TEXT.DAT";
  // Read no further than a table's size, and read no directory, FIFO or device.
  const std::string fifo = dir_ / "FIFO.DAT", directory = dir_ / "DIR.DAT";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  std::filesystem::create_directory(directory);
  ov::testing::WriteFile(dir_ / "LONG.ALT", std::string(300, 'x'));
  const std::vector<std::string> create = {"create", dir_ / "N.DAT", "--record-length", "8",
                                           "--key",  "0:4:a",        "--alternate"};
  auto with = [](std::vector<std::string> args, const std::string& last) {
    args.push_back(last);
    return args;
  };
  struct {
    std::vector<std::string> args;
    int exit_code;
    std::string message;
  } cases[] = {
      {{}, 2, "no command"},
      {{"frobnicate", file_}, 2, "unknown command"},
      {{"stat"}, 2, "takes one FILE"},
      {{"stat", file_, "--hex"}, 2, "unknown option --hex"},
      {{"dump", file_, "--key"}, 2, "needs a value"},
      {{"dump", file_, "--key", "x"}, 2, "key number"},
      {{"dump", file_, "--key", "3"}, 2, "no key 3"},
      {{"get", file_}, 2, "FILE and KEY"},
      {{"get", file_, "\\x4"}, 2, "bad escape"},
      {{"get", file_, "toolong"}, 2, "longer than key 0"},
      {{"create", dir_ / "N.DAT", "--key", "0:4"}, 2, "--record-length"},
      {{"create", dir_ / "N.DAT", "--record-length", "8"}, 2, "--key"},
      {{"create", dir_ / "N.DAT", "--record-length", "8", "--key", "0:4:a"}, 2, "--alternate"},
      {{"create", dir_ / "N.DAT", "--record-length", "8", "--key", "0:4", "--alternate", file_},
       2,
       "not 256 or 265"},
      {{"create", dir_ / "N.DAT", "--record-length", "8", "--key", "4:8"}, 1, "status 27"},
      {{"create", file_, "--record-length", "8", "--key", "0:4"}, 1, "exists already"},
      {{"stat", dir_ / "MISSING.DAT"}, 1, "status 12"},
      {{"dump", text_file}, 1, "status 30"},
      {{"load", text_file}, 1, "status 30"},
      {with(create, directory), 2, "alternate table " + directory + ": is a directory"},
      {with(create, "/dev/zero"), 2, "/dev/zero: is not a regular file"},
      {with(create, dir_ / "LONG.ALT"), 2, "has more than 265 bytes, not 256 or 265"},
      {{"stat", fifo}, 1, "cannot open: is not a regular file"},
      {{"dump", fifo}, 1, "cannot open: is not a regular file"},
      {{"get", fifo, "x"}, 1, "cannot open: is not a regular file"},
      {{"load", fifo}, 1, "cannot open: is not a regular file"},
      {{"stat", directory}, 1, "cannot open: is a directory"},
      {{"dump", directory}, 1, "cannot open: is a directory"},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& arg : c.args) line += arg + " ";
    SCOPED_TRACE(line);
    Result r = Run(c.args);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(ov::testing::ReadFile(text_file), "not a record file\n");
  Result help = Run({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("create FILE --record-length N"), std::string::npos);
  Result version = Run({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, "ovfile " OV_VERSION "\n");
}

// --replace replaces a record file, and nothing else that is in the way.
TEST_F(OvfileTest, ReplaceOnlyARecordFile) {
  ASSERT_EQ(Create(file_), 0);
  ASSERT_EQ(Run({"load", file_}, "\\x10\\x00smith     \\x02\\x00\\x00\\x00\n").exit_code, 0);
  ASSERT_EQ(Create(file_, {"--replace"}), 0);
  EXPECT_EQ(Run({"dump", file_}).out, "");

  const std::string fifo = dir_ / "FIFO.DAT", directory = dir_ / "DIR.DAT",
                    text = dir_ / "TEXT.DAT";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  std::filesystem::create_directory(directory);
  ov::testing::WriteFile(text, "some text\n");
  struct {
    std::string path, message;
  } cases[] = {
      {fifo, "is not a regular file"},
      {directory, "is a directory"},
      {text, "status 30 (not a record file)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Result r = Run({"create", c.path, "--record-length", "16", "--key", "2:10", "--replace"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--replace replaces only a record file"), std::string::npos) << r.err;
  }
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_TRUE(std::filesystem::is_directory(directory));
  EXPECT_TRUE(ov::testing::ReadFile(text) == "some text\n");  // not shown: it may be binary
}

// In a directory with a BTPARMS.SYS a new file gets its entry there, so that the programs
// can open it; elsewhere no BTPARMS.SYS is made.
TEST_F(OvfileTest, CreateEntersTheFileInBtparms) {
  ASSERT_EQ(Create(file_), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "BTPARMS.SYS"));

  const std::string parameters = dir_ / "BTPARMS.SYS";
  ASSERT_EQ(Run({"create", parameters, "--record-length", "64", "--key", "2:12"}).exit_code, 0);
  ASSERT_EQ(Create(file_, {"--replace"}), 0);
  ASSERT_EQ(
      Run({"create", dir_ / "p2.dat", "--record-length", "20", "--variable", "--key", "2:4,8:2"})
          .exit_code,
      0);
  const std::string zeros(88, '0');
  // Envelope, name, key length, fixed length, record length (the largest record).
  Result r = Run({"get", parameters, "P1.DAT", "--hex"});
  EXPECT_EQ(r.out,
            "4000"
            "50312E444154202020202020"
            "0A00"
            "1000"
            "1000" +
                zeros + "\n")
      << r.err;
  r = Run({"get", parameters, "P2.DAT", "--hex"});
  EXPECT_EQ(r.out,
            "4000"
            "50322E444154202020202020"
            "0600"
            "1400"
            "FFFF" +
                zeros + "\n")
      << r.err;
  r = Run({"dump", parameters, "--hex"});
  EXPECT_EQ(r.out.size(), 2 * (2 * 64 + 1)) << r.out;  // the two entries, each once

  std::string path = file_;
  ov::store::Handle handle = 0;
  ov::store::Initialise();
  EXPECT_EQ(ov::store::OpenFile(path, ov::store::kOpenReadOnly, &handle), 0);
  (void)ov::store::CloseAll();
}

// check passes a sound file and reports each difference of one damaged underneath.
TEST_F(OvfileTest, CheckReportsDamage) {
  ASSERT_EQ(Run({"create", file_, "--record-length", "16", "--key", "2:10", "--key", "12:4:di"})
                .exit_code,
            0);
  ASSERT_EQ(Run({"load", file_}, kRecords).exit_code, 0);
  Result r = Run({"check", file_});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "no problems found\n");

  // A record without its key 1 entry, and a record gone from under its key entries and the
  // record count; then a key description no file can have.
  struct {
    const char* sql;
    std::vector<std::string> problems;
  } damages[] = {
      {"DELETE FROM key_1 WHERE position = 1; DELETE FROM records WHERE position = 2;",
       {"key 1: record 1 has no entry\n", "record count: 4 kept, 3 records\n",
        "key 0: entry \"Adams\\x5c \\x0a  \" for position 2, which holds no record\n",
        "key 1: entry"}},
      {"UPDATE key_segments SET flags = 4096 WHERE key_number = 1;", {"file description: "}},
  };
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.sql);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, damage.sql, nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
    r = Run({"check", file_});
    EXPECT_EQ(r.exit_code, 1);
    for (const std::string& problem : damage.problems) {
      EXPECT_NE(r.out.find(problem), std::string::npos) << problem << "\n" << r.out;
    }
    EXPECT_NE(r.err.find("problem(s)"), std::string::npos) << r.err;
  }

  for (const std::string& path : {dir_ / "MISSING.DAT", dir_ / "NOTES.TXT"}) {
    if (path.ends_with(".TXT")) ov::testing::WriteFile(path, "notes\n");
    r = Run({"check", path});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("cannot check: status"), std::string::npos) << r.err;
  }
  const std::string fifo = dir_ / "FIFO.DAT";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  r = Run({"check", fifo});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("cannot check: is not a regular file"), std::string::npos) << r.err;
}

// Every refusal names its cause: the host's reason, not a guess at damage.
TEST_F(OvfileTest, FailuresNameTheirCause) {
  ASSERT_EQ(Create(file_), 0);
  const std::string closed = dir_ / "CLOSED.DAT";
  ASSERT_EQ(Create(closed), 0);
  ASSERT_EQ(chmod(closed.c_str(), 0), 0);
  // A file that may only be read, and whose journal files are gone, which only a user who
  // may write it can make again.
  const std::string read_only = dir_ / "READONLY.DAT";
  ASSERT_EQ(Create(read_only), 0);
  for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(read_only + suffix);
  // Whoever runs the tests owns the files: only another user meets the refusals.
  if (geteuid() != 0) {
    ASSERT_EQ(chmod(file_.c_str(), 0444), 0);
    ASSERT_EQ(chmod(read_only.c_str(), 0444), 0);
  }

  struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"stat", closed}, "cannot open: Permission denied"},
      {{"dump", closed}, "cannot open: Permission denied"},
      {{"load", file_}, "cannot open: Permission denied"},
      {{"stat", read_only}, "it is not writable: Permission denied, status 46"},
      {{"load", read_only}, "cannot open: Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    Result r = RunUnprivileged(c.args, "\\x10\\x00smith     \\x02\\x00\\x00\\x00\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("damaged"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("not a record file"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
