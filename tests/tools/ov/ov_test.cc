// The launcher run as a program on a demo installation.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/coding.h"
#include "program/comm_file.h"
#include "records/volume_records.h"
#include "session/session.h"
#include "testing/programs.h"
#include "testing/temp_dir.h"
#include "tools/ov/comm_builder.h"

namespace ov::launcher {
namespace {

namespace fs = std::filesystem;
using ov::testing::ReadFile;
using ov::testing::WriteFile;
using namespace ov::program;

class OvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(ov::testing::MakeDemo(Sys()), 0);
    // A program that keeps a copy of its comm file and where it ran, and ends with 7.
    probe_ = dir_ / "probe";
    WriteFile(probe_, "#!/bin/sh\ncp \"$1\" \"" + (dir_ / "seen") + "\"\npwd > \"" +
                          (dir_ / "cwd") + "\"\nexit 7\n");
    chmod(probe_.c_str(), 0755);
  }

  std::string Sys() const { return dir_ / "sys"; }

  int Ov(std::vector<std::string> args, const std::string& keys = "") {
    args.insert(args.begin(), ov::testing::OvPath());
    return ov::testing::RunProgram(
        args, {dir_.path().string(), {"OV_CONSOLE=headless"}, dir_ / "out"}, keys);
  }
  std::string Errors() const { return ReadFile(dir_ / "out.err"); }

  // The settings of a comm file.
  static Session Decoded(const std::string& path) {
    const std::string bytes = ReadFile(path);
    EXPECT_EQ(bytes.size(), kCommFileSize) << path;
    std::vector<Byte> image(bytes.begin(), bytes.end());
    image.resize(kCommFileSize);
    Session s;
    DecodeCommFile(image, &s);
    return s;
  }
  static std::vector<console::KeyCode> Pending(const std::string& path) {
    const std::string bytes = ReadFile(path);
    std::vector<Byte> image(bytes.begin(), bytes.end());
    image.resize(kCommFileSize);
    return PendingKeys(image);
  }

  ov::testing::TempDir dir_;
  std::string probe_;
};

// Without --system and with no installation in the current directory ov takes the user's
// own, and asks whether to make it when it is missing; the answer is the first key.
TEST_F(OvTest, FirstRunOffersToMakeTheUsersOwnInstallation) {
  const std::string home = dir_ / "home", elsewhere = dir_ / "elsewhere";
  const struct {
    std::vector<std::string> env;
    const char* keys;
    std::string made;  // "" when nothing is made
    const char* contacts_file;
  } cases[] = {
      {{"OV_SYSTEM", "XDG_DATA_HOME", "HOME=" + home},
       "D",
       home + "/.local/share/ov",
       "SALES/P1.DAT"},
      {{"OV_SYSTEM", "XDG_DATA_HOME=" + (dir_ / "xdg"), "HOME=" + home},
       "e",
       dir_ / "xdg/ov",
       "SALES/P1.DAT"},
      {{"OV_SYSTEM=" + elsewhere, "HOME=" + home}, "n", "", ""},
  };
  const std::string cwd = dir_ / "start";
  fs::create_directories(cwd);
  for (const auto& c : cases) {
    std::vector<std::string> env = c.env;
    env.push_back("OV_CONSOLE=headless");
    const auto run = [&](const std::string& keys) {
      return ov::testing::RunProgram({ov::testing::OvPath(), probe_}, {cwd, env, dir_ / "out"},
                                     keys);
    };
    if (c.made.empty()) {
      EXPECT_EQ(run(c.keys), 1) << c.keys;
      EXPECT_NE(Errors().find("no installation"), std::string::npos) << Errors();
      EXPECT_FALSE(fs::exists(elsewhere));
      continue;
    }
    EXPECT_EQ(run(c.keys), 7) << c.keys << ": " << Errors();
    EXPECT_NE(Errors().find("Make one there?"), std::string::npos) << Errors();
    EXPECT_TRUE(fs::exists(fs::path(c.made) / "VOLUME.SYS")) << c.made;
    EXPECT_TRUE(fs::exists(fs::path(c.made) / c.contacts_file)) << c.made;
    EXPECT_EQ(ReadFile(dir_ / "cwd"), c.made + "\n");
    // The next run takes it without asking.
    EXPECT_EQ(run(""), 7) << c.keys;
    EXPECT_EQ(Errors().find("Make one there?"), std::string::npos) << Errors();
  }
}

TEST_F(OvTest, WritesTheCommFileAndPassesTheExitCodeOn) {
  const std::string comm = dir_ / "comm";
  EXPECT_EQ(Ov({"--system", Sys(),   "--database",     "sales", "--user",  "jd",
                "--group",  "g",     "--level",        "7",     "--users", "2",
                "--task",   "DAILY", "--owner-checks", "on",    "--keys",  "ab<F10>",
                "--comm",   comm,    "--keep-comm",    probe_}),
            7)
      << Errors();
  EXPECT_EQ(ReadFile(dir_ / "seen"), ReadFile(comm));
  EXPECT_EQ(ReadFile(dir_ / "cwd"), fs::canonical(Sys()).string() + "\n");

  const Session s = Decoded(comm);
  EXPECT_EQ(s.database_name, "SALES     ");
  EXPECT_EQ(s.organisation_name, "Demo Sales Company");
  EXPECT_EQ(s.database_dir, "SALES");
  EXPECT_EQ(s.activity_dir, "SALES");
  EXPECT_EQ(s.definitions_dir, "SALES");
  EXPECT_EQ(s.multi_contact, 'Y');
  EXPECT_EQ(s.country_code, "US");
  EXPECT_EQ(s.task_key, "DAILY     ");
  EXPECT_EQ(s.user_id, "JD ");
  EXPECT_EQ(s.user_group, 'G');
  EXPECT_EQ(s.access_level, 7);
  EXPECT_EQ(s.users, 2);
  EXPECT_EQ(s.owner_checks, 1);
  EXPECT_EQ(s.loaded_form_id, "******");
  EXPECT_EQ(s.colours.background, 1);
  EXPECT_EQ(s.colours.window_attribute, 0x10);
  EXPECT_EQ(layout::GetWord(s.database_record, records::kVolumeEnvelope),
            records::kDatabaseRecordSize);
  EXPECT_EQ(layout::GetText(s.database_record, records::kVolumeKey), "01SALES     ");
  EXPECT_EQ(Pending(comm), (std::vector<console::KeyCode>{'a', 'b', console::kKeyF10}));
}

TEST_F(OvTest, ArgumentsAfterTwoDashesGoToTheProgramBeforeTheCommFile) {
  const std::string program = dir_ / "arguments";
  WriteFile(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + (dir_ / "argv") + "\"\n");
  chmod(program.c_str(), 0755);
  EXPECT_EQ(Ov({"--system", Sys(), program, "--", "--screen", "two words"}), 0) << Errors();
  EXPECT_EQ(ReadFile(dir_ / "argv"),
            "--screen\ntwo words\n" +
                (fs::absolute(Sys()).lexically_normal() / "OVCOMM.NNN").string() + "\n");
}

TEST_F(OvTest, CommFileOfTheRunIsRemovedUnlessKept) {
  const std::string comm = dir_ / "comm";
  EXPECT_EQ(Ov({"--system", Sys(), "--comm", comm, probe_}), 7) << Errors();
  EXPECT_FALSE(fs::exists(comm));
  EXPECT_TRUE(fs::exists(dir_ / "seen"));
  EXPECT_FALSE(fs::exists(Sys() + "/OVCOMM.NNN"));  // the user's own file is not touched
}

TEST_F(OvTest, UsersOwnCommFileCarriesWrittenBackSettingsToTheNextRun) {
  ASSERT_EQ(Ov({"--system", Sys(), "--user", "ab", "--colours", "plain", probe_}), 7);
  const std::string own = Sys() + "/OVCOMM.AB";
  ASSERT_TRUE(fs::exists(own));

  // What a run of the main program writes back, and a setting it does not.
  std::string bytes = ReadFile(own);
  std::vector<Byte> image(bytes.begin(), bytes.end());
  Session s;
  DecodeCommFile(image, &s);
  s.dialer = 1;
  s.loaded_form_id = "LABELS";
  s.access_level = 99;
  EncodeCommFile(s, image);
  const std::vector<console::KeyCode> untyped = {'x', 'y'};  // what the last run left
  EncodePendingKeys(untyped, image);
  WriteFile(own, std::string(image.begin(), image.end()));

  ASSERT_EQ(Ov({"--system", Sys(), "--user", "AB", "--level", "3", probe_}), 7);
  const Session next = Decoded(own);
  EXPECT_EQ(next.dialer, 1);
  EXPECT_EQ(next.loaded_form_id, "LABELS");
  EXPECT_EQ(next.colours.background, 0);  // plain, as the first run chose
  EXPECT_EQ(next.colours.highlight, 15);
  EXPECT_EQ(next.access_level, 3);
  // The keys the last run handed back are for this one; --keys replaces them.
  EXPECT_EQ(Pending(own), (std::vector<console::KeyCode>{'x', 'y'}));
  ASSERT_EQ(Ov({"--system", Sys(), "--user", "AB", "--keys", "z", probe_}), 7);
  EXPECT_EQ(Pending(own), (std::vector<console::KeyCode>{'z'}));
}

TEST_F(OvTest, ModemCommandsStayForLaterRunsAndANewOneSetsTheModemUpAgain) {
  const std::string own = Sys() + "/OVCOMM.NNN";
  ASSERT_EQ(Ov({"--system", Sys(), probe_}), 7);
  EXPECT_EQ(Decoded(own).modem_setup1, std::string(45, ' '));  // none: the dialler sends AT

  // A run found the modem and said so.
  std::string bytes = ReadFile(own);
  std::vector<Byte> image(bytes.begin(), bytes.end());
  Session s;
  DecodeCommFile(image, &s);
  s.modem_ready = 1;
  EncodeCommFile(s, image);
  WriteFile(own, std::string(image.begin(), image.end()));

  ASSERT_EQ(Ov({"--system", Sys(), "--modem-init", "ATZ", "--modem-init2", "AT&K0", probe_}), 7);
  for (int run = 0; run < 2; ++run) {
    const Session next = Decoded(own);
    EXPECT_EQ(next.modem_setup1, "ATZ" + std::string(42, ' ')) << run;
    EXPECT_EQ(next.modem_setup2, "AT&K0" + std::string(40, ' ')) << run;
    EXPECT_EQ(next.modem_ready, 0) << run;
    ASSERT_EQ(Ov({"--system", Sys(), probe_}), 7);
  }
}

// A --comm file that is there already must be a comm file; nothing else is ever overwritten
// or removed, and a directory or FIFO where a file belongs is refused with a message.
TEST_F(OvTest, RefusesWhatIsNotACommFile) {
  const std::string volume = Sys() + "/VOLUME.SYS";
  const std::string installation = ReadFile(volume);
  fs::create_directory(dir_ / "dir");
  WriteFile(dir_ / "short", "not a comm file");
  mkfifo((dir_ / "fifo").c_str(), 0644);
  struct Case {
    std::string comm;
    std::string message;
  };
  const Case cases[] = {
      {volume, volume + " is not a comm file"},
      {dir_ / "short", "short is not a comm file"},
      {dir_ / "dir", "the comm file " + (dir_ / "dir") + " is a directory"},
      {dir_ / "fifo", "the comm file " + (dir_ / "fifo") + " is not a regular file"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Ov({"--system", Sys(), "--comm", c.comm, probe_}), 1) << c.comm;
    EXPECT_NE(Errors().find(c.message), std::string::npos) << Errors();
    EXPECT_TRUE(fs::exists(c.comm)) << c.comm;
  }
  EXPECT_EQ(ReadFile(volume), installation);
  EXPECT_EQ(ReadFile(dir_ / "short"), "not a comm file");
  EXPECT_FALSE(fs::exists(dir_ / "seen"));  // the program never ran

  // A comm file is taken, used and removed.
  const std::string comm = dir_ / "comm";
  ASSERT_EQ(Ov({"--system", Sys(), "--comm", comm, "--keep-comm", probe_}), 7) << Errors();
  EXPECT_EQ(Ov({"--system", Sys(), "--comm", comm, probe_}), 7) << Errors();
  EXPECT_FALSE(fs::exists(comm));

  // The user's own comm file: a directory there is refused too.
  fs::create_directory(Sys() + "/OVCOMM.DIR");
  EXPECT_EQ(Ov({"--system", Sys(), "--user", "DIR", probe_}), 1);
  EXPECT_NE(Errors().find("OVCOMM.DIR is a directory"), std::string::npos) << Errors();
}

TEST_F(OvTest, SaysWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string message;
  };
  fs::create_directory(dir_ / "empty");
  fs::create_directory(dir_ / "fifo");
  mkfifo((dir_ / "fifo/VOLUME.SYS").c_str(), 0644);
  const Case cases[] = {
      {{"--system", dir_ / "nowhere"},
       1,
       "the system directory " + (dir_ / "nowhere") + " does not exist"},
      {{"--system", dir_ / "empty"}, 1, "has no VOLUME.SYS"},
      {{"--system", probe_}, 1, "the system directory " + probe_ + " is not a directory"},
      {{"--system", dir_ / "fifo"}, 1, "VOLUME.SYS is not a regular file"},
      {{"--system", Sys(), "--database", "NONE"},
       1,
       "the database NONE is not in VOLUME.SYS (databases there: SALES)"},
      {{"--system", Sys(), "nosuchprogram"}, 1, "cannot find the program nosuchprogram"},
      {{"--system", Sys(), "--keys", "<NOKEY>"}, 2, "--keys: <NOKEY> is not a key name"},
      {{"--user", "ABCD"}, 2, "a user id has 1-3 letters or digits"},
      {{"--level"}, 2, "--level needs a value"},
      {{"--frobnicate", "1"}, 2, "unknown option --frobnicate"},
      {{"--modem-init", std::string(46, 'A')}, 2, "--modem-init takes up to 45 printable"},
      {{"--modem-init2", "AT\rZ"}, 2, "--modem-init2 takes up to 45 printable"},
      // A short option is an option too, never the name of a program.
      {{"--system", Sys(), "-x"}, 2, "unknown option -x"},
      {{"-", "--system", Sys()}, 2, "unknown option -"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Ov(c.args), c.code) << c.message;
    const std::string errors = Errors();
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    if (c.code == 2) {
      EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;  // one line
    }
  }

  // VOLUME.SYS is there but the parameter file it needs is not: that one is named.
  fs::rename(Sys() + "/BTPARMS.SYS", Sys() + "/BTPARMS.OLD");
  EXPECT_EQ(Ov({"--system", Sys()}), 1);
  EXPECT_NE(Errors().find("cannot open BTPARMS.SYS (status 12)"), std::string::npos) << Errors();
  fs::rename(Sys() + "/BTPARMS.OLD", Sys() + "/BTPARMS.SYS");

  fs::rename(Sys() + "/SALES", Sys() + "/MOVED");
  EXPECT_EQ(Ov({"--system", Sys()}), 1);
  EXPECT_NE(Errors().find("names directories that do not exist"), std::string::npos) << Errors();
}

TEST_F(OvTest, RunsTheMainProgram) {
  EXPECT_EQ(Ov({"--system", Sys(), "--task", "DAILY"}, "<SNAP><ESC>"), 0) << Errors();
  const std::string screen = ReadFile(dir_ / "out");
  EXPECT_NE(screen.find("Database: SALES"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Demo Sales Company"), std::string::npos);
  EXPECT_EQ(fs::file_size(Sys() + "/OVCOMM.NNN"), kCommFileSize);
}

TEST_F(OvTest, HelpDescribesTheOptions) {
  EXPECT_EQ(Ov({"--version"}), 0);
  EXPECT_EQ(ReadFile(dir_ / "out"), "ov " OV_VERSION "\n");
  EXPECT_EQ(Ov({"--help"}), 0);
  const std::string help = ReadFile(dir_ / "out");
  for (const char* option :
       {"--system", "--database", "--user", "--group", "--level", "--users", "--task", "--keys",
        "--comm", "--keep-comm", "--colours", "--modem-init", "--modem-init2"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
}

// Two starts of one user at once: one launcher rewrites the user's comm file while another
// program reads it. The reader must get the whole file, as one write or the other left it.
TEST(CommFileTest, IsReadWholeWhileAnotherLauncherRewritesIt) {
  ov::testing::TempDir dir;
  const std::string comm = dir / "OVCOMM.NNN";
  const std::vector<Byte> first(kCommFileSize, 'a'), second(kCommFileSize, 'b');
  ASSERT_TRUE(WriteCommFile(comm, first));
  const pid_t writer = fork();
  if (writer == 0) {
    for (int i = 0; i < 3000; ++i) {
      if (!WriteCommFile(comm, i % 2 == 0 ? second : first)) _exit(1);
    }
    _exit(0);
  }
  ASSERT_GT(writer, 0);
  int status = 0;
  for (bool ended = false; !ended;) {
    ended = waitpid(writer, &status, WNOHANG) == writer;
    std::vector<Byte> bytes;
    ASSERT_EQ(ReadCommFile(comm, false, &bytes), "");
    ASSERT_TRUE(bytes == first || bytes == second);
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace ov::launcher
