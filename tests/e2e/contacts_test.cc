// The contact and company screens end to end: ov headless on a demo installation, with
// scripted keys, and the records left in P1.DAT and P4.DAT read back through the engine.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/layout.h"
#include "platform/recman/engine.h"
#include "program/comm_file.h"
#include "store/record_manager.h"
#include "testing/programs.h"
#include "testing/temp_dir.h"
#include "testing/tmux_session.h"

namespace ov::testing {
namespace {

std::string Key(long number) {
  char key[16];
  std::snprintf(key, sizeof key, "%10ld", number);
  return key;
}

class ContactsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(MakeDemo(Sys()), 0); }

  std::string Sys() const { return dir_ / "demo"; }
  std::string Data(const std::string& file) const { return Sys() + "/SALES/" + file; }

  std::vector<std::string> Args(const std::string& user, const std::vector<std::string>& extra) {
    std::vector<std::string> argv = {OvPath(), "--system", Sys(), "--task",
                                     "DAILY",  "--user",   user};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return argv;
  }

  // Runs the daily task with the keys; its exit code. The screens are in out.
  int Ov(const std::string& keys, const std::vector<std::string>& extra = {},
         const std::string& user = "NNN") {
    return RunProgram(Args(user, extra),
                      {dir_.path().string(), {"OV_CONSOLE=headless", "OV_SCREEN_DUMP="}, Out()},
                      keys);
  }
  std::string Out() const { return dir_ / "out"; }

  // Writes the comm file `comm` of a run, with the dialler switched on and the modem known to
  // be ready on COM1.
  void WriteDiallerCommFile(const std::string& comm) {
    ASSERT_EQ(Ov("<ESC>", {"--comm", comm, "--keep-comm"}), 0);
    std::string image = ReadFile(comm);
    ASSERT_EQ(image.size(), program::kCommFileSize);
    const ByteSpan bytes(reinterpret_cast<Byte*>(image.data()), image.size());
    layout::PutWord(bytes, program::CommFileField("dialer"), 1);
    layout::PutWord(bytes, program::CommFileField("modem ready"), 1);
    layout::PutWord(bytes, program::CommFileField("COM port"), 0);
    WriteFile(comm, image);
  }

  // The record of `file` with key 0 `key`; "" when there is none.
  std::string Get(const std::string& file, const std::string& key) {
    std::unique_ptr<recman::File> f;
    if (store::EngineFor(Data(file)).Open(Data(file), recman::kOpenNormal, &f) != 0) return "";
    std::vector<std::uint8_t> key_buffer(recman::kMaxKeyLength, 0), data(5290, 0);
    std::copy(key.begin(), key.end(), key_buffer.begin());
    std::uint16_t length = static_cast<std::uint16_t>(data.size());
    if (f->GetEqual(0, key_buffer.data(), data.data(), &length) != 0) return "";
    return std::string(data.begin(), data.begin() + length);
  }
  // Writes `record` over the stored record `key` of `file` straight into its SQLite file, past
  // the record locks, as a writer outside the system may.
  bool WriteBesideTheLocks(const std::string& file, const std::string& key,
                           const std::string& record) {
    sqlite3* db = nullptr;
    bool done = sqlite3_open(Data(file).c_str(), &db) == SQLITE_OK;
    sqlite3_stmt* update = nullptr;
    done = done && sqlite3_prepare_v2(db,
                                      "UPDATE records SET data = ?1"
                                      " WHERE CAST(substr(data, 3, 10) AS TEXT) = ?2",
                                      -1, &update, nullptr) == SQLITE_OK;
    done = done &&
           sqlite3_bind_blob(update, 1, record.data(), static_cast<int>(record.size()),
                             SQLITE_TRANSIENT) == SQLITE_OK &&
           sqlite3_bind_text(update, 2, key.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
           sqlite3_step(update) == SQLITE_DONE && sqlite3_changes(db) == 1;
    sqlite3_finalize(update);
    sqlite3_close(db);
    return done;
  }
  // Changes the stored record `key` of `file` with `change`.
  void Change(const std::string& file, const std::string& key,
              void (*change)(std::string& record)) {
    std::string record = Get(file, key);
    ASSERT_FALSE(record.empty());
    change(record);
    Put(file, key, record);
  }
  // Replaces the stored record `key` of `file` with `record`.
  void Put(const std::string& file, const std::string& key, const std::string& record) {
    std::unique_ptr<recman::File> f;
    ASSERT_EQ(store::EngineFor(Data(file)).Open(Data(file), recman::kOpenNormal, &f), 0);
    std::vector<std::uint8_t> key_buffer(recman::kMaxKeyLength, 0), data(5290, 0);
    std::copy(key.begin(), key.end(), key_buffer.begin());
    std::uint16_t length = static_cast<std::uint16_t>(data.size());
    ASSERT_EQ(f->GetEqual(0, key_buffer.data(), data.data(), &length), 0);
    ASSERT_EQ(f->Update(reinterpret_cast<const std::uint8_t*>(record.data()),
                        static_cast<std::uint16_t>(record.size()), 0, key_buffer.data()),
              0);
  }
  // Stores the detail record of step `step` of `task` (10 characters): `detail` from offset 14.
  void InsertStepDetail(const std::string& task, int step, const std::string& detail) {
    std::unique_ptr<recman::File> f;
    ASSERT_EQ(store::EngineFor(Data("P7.DAT")).Open(Data("P7.DAT"), recman::kOpenNormal, &f), 0);
    std::string record(256, '\0');
    record[0] = static_cast<char>(record.size() & 0xFF);
    record[1] = static_cast<char>(record.size() >> 8);
    char key[32];
    std::snprintf(key, sizeof key, "%10.10s%2d", task.c_str(), step + 9);
    record.replace(2, 12, key);
    record.replace(14, detail.size(), detail);
    std::vector<std::uint8_t> key_buffer(recman::kMaxKeyLength, 0);
    ASSERT_EQ(f->Insert(reinterpret_cast<const std::uint8_t*>(record.data()),
                        static_cast<std::uint16_t>(record.size()), 0, key_buffer.data()),
              0);
  }
  // The screens of the last run, one a string.
  std::vector<std::string> Screens() const {
    const std::string all = ReadFile(Out());
    std::vector<std::string> screens;
    for (std::size_t at = all.find("\u250c"); at != std::string::npos;) {
      const std::size_t next = all.find("\u250c", at + 1);
      screens.push_back(all.substr(at, next == std::string::npos ? std::string::npos : next - at));
      at = next;
    }
    return screens;
  }
  // The activities whose key begins with the contact number.
  int Activities(long number) {
    std::unique_ptr<recman::File> f;
    if (store::EngineFor(Data("P4.DAT")).Open(Data("P4.DAT"), recman::kOpenNormal, &f) != 0) {
      return -1;
    }
    std::vector<std::uint8_t> key_buffer(recman::kMaxKeyLength, 0), data(5290, 0);
    const std::string key = Key(number);
    std::copy(key.begin(), key.end(), key_buffer.begin());
    std::uint16_t length = static_cast<std::uint16_t>(data.size());
    int count = 0;
    for (recman::Status s = f->GetGreaterOrEqual(0, key_buffer.data(), data.data(), &length);
         s == 0 && std::string(data.begin() + 2, data.begin() + 12) == key;
         s = f->GetNext(0, key_buffer.data(), data.data(), &length)) {
      ++count;
      length = static_cast<std::uint16_t>(data.size());
    }
    return count;
  }

  TempDir dir_;
};

std::string Text(const std::string& record, std::size_t offset, std::size_t width) {
  if (record.size() < offset + width) return "<short>";
  std::string text = record.substr(offset, width);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

// The change history (More Keys, F10) puts an old value back, and the trash (Ctrl-F2) gives
// back a contact deleted with F2, with the very bytes it had.
TEST_F(ContactsTest, HistoryPutsAValueBackAndTheTrashRestoresADeletedContact) {
  const std::string original = Get("P1.DAT", Key(41));
  ASSERT_EQ(Text(original, 12, 30), "Delta Supply");
  ASSERT_EQ(Ov("41<ENTER>Zed Corp<ENTER>y<F10><ESC>"), 0);
  ASSERT_EQ(Text(Get("P1.DAT", Key(41)), 12, 30), "Zed Corp");
  ASSERT_EQ(Ov("41<ENTER><F9><F10><SNAP><ENTER><F10><ESC>"), 0);
  const std::string screens = ReadFile(Out());
  EXPECT_NE(screens.find("Company Name: Delta Supply -> Zed Corp"), std::string::npos) << screens;
  const std::string put_back = Get("P1.DAT", Key(41));
  EXPECT_EQ(Text(put_back, 12, 30), "Delta Supply");

  ASSERT_EQ(Ov("41<ENTER><F2>Y<ESC>"), 0);
  ASSERT_EQ(Get("P1.DAT", Key(41)), "");
  ASSERT_EQ(Ov("<CTRLF2><SNAP><ENTER><SNAP><F10><ESC>"), 0);
  EXPECT_NE(ReadFile(Out()).find("Trash"), std::string::npos);
  EXPECT_EQ(Get("P1.DAT", Key(41)), put_back);
}

TEST_F(ContactsTest, AddChangeCopyAndDeleteThroughKeys) {
  // Add: F3 allocates the next number (the demo's last is 240).
  ASSERT_EQ(Ov("<F3>MR<ENTER>John<ENTER><ENTER>Smith<ENTER><F10><ESC>"), 0);
  const std::string added = Get("P1.DAT", Key(241));
  EXPECT_EQ(Text(added, 199, 15), "John");
  EXPECT_EQ(Text(added, 215, 20), "Smith");
  EXPECT_EQ(Text(added, 235, 30), "John");
  EXPECT_EQ(Text(added, 393, 1), "Y");
  EXPECT_EQ(Text(added, 343, 8).size(), 8u);

  // Change: the company name, kept when the question is answered Y.
  ASSERT_EQ(Ov("41<ENTER>Zed Corp<ENTER>y<F10><ESC>"), 0);
  EXPECT_EQ(Text(Get("P1.DAT", Key(41)), 12, 30), "Zed Corp");

  // Copy: a new number by F3 in the window, the names left out, the company kept.
  ASSERT_EQ(Ov("41<ENTER><F6><F3>Y<ENTER>Ann<ENTER><ENTER>Lee<ENTER><F10><ESC>"), 0);
  const std::string copy = Get("P1.DAT", Key(242));
  EXPECT_EQ(Text(copy, 199, 15), "Ann");
  EXPECT_EQ(Text(copy, 215, 20), "Lee");
  // 41 uses the company address, so reading it took the company's name back.
  EXPECT_EQ(Text(copy, 12, 30), Text(Get("P2.DAT", Key(1)), 12, 30));
  EXPECT_EQ(Text(copy, 396, 10), Text(Get("P1.DAT", Key(41)), 396, 10));
  EXPECT_EQ(Text(copy, 265, 30), "");

  // Delete: the contact and its activities.
  ASSERT_EQ(Activities(42), 3);
  ASSERT_EQ(Ov("42<ENTER><F2>y<ESC>"), 0);
  EXPECT_EQ(Get("P1.DAT", Key(42)), "");
  EXPECT_EQ(Activities(42), 0);
  EXPECT_NE(Get("P1.DAT", Key(43)), "");
}

// A new contact uses the company address ("Y") by default; one without a company keeps the
// name and address typed into its company block, also when it is read, saved and copied.
TEST_F(ContactsTest, AContactWithoutACompanyKeepsItsOwnAddress) {
  ASSERT_EQ(Ov("<F3>Mr<ENTER>Ann<ENTER><ENTER>Lee<ENTER><HOME>Zeta Corp<ENTER>1 Main St<ENTER>"
               "<F10><ESC>"),
            0);
  const std::string added = Get("P1.DAT", Key(241));
  ASSERT_EQ(Text(added, 395, 1), "Y");
  ASSERT_EQ(Text(added, 396, 10), "");
  ASSERT_EQ(Text(added, 12, 30), "Zeta Corp");
  ASSERT_EQ(Text(added, 42, 30), "1 Main St");
  const struct {
    const char* keys;
    long number;
    const char* company;
  } cases[] = {
      {"241<ENTER><F10><ESC>", 241, "Zeta Corp"},
      {"241<ENTER>Bay Corp<ENTER>y<F10><ESC>", 241, "Bay Corp"},
      {"241<ENTER><F6><F3>Y<ENTER>Bob<ENTER><ENTER>Ray<ENTER><F10><ESC>", 242, "Bay Corp"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Ov(c.keys), 0) << c.keys;
    const std::string stored = Get("P1.DAT", Key(c.number));
    EXPECT_EQ(Text(stored, 12, 30), c.company) << c.keys;
    EXPECT_EQ(Text(stored, 42, 30), "1 Main St") << c.keys;
    EXPECT_EQ(stored.substr(72, 92), added.substr(72, 92)) << c.keys;
  }
  EXPECT_EQ(Text(Get("P1.DAT", Key(242)), 215, 20), "Ray");
}

// A contact added on the company screen's contact screen takes the company's block and
// number, and blanks for the date an import stamps.
TEST_F(ContactsTest, ANewContactForACompany) {
  // Company 1 of contact 41; F3 lists its contacts, Esc leaves the list, F3 adds one.
  ASSERT_EQ(Ov("41<ENTER><F3><F3><ESC><F3>Y<ENTER><ENTER><ENTER>Smith<ENTER><F10>"
               "<ESC><ESC><ESC><ESC>"),
            0);
  const std::string added = Get("P1.DAT", Key(241));
  EXPECT_EQ(Text(added, 215, 20), "Smith");
  EXPECT_EQ(added.substr(396, 10), Key(1));
  EXPECT_EQ(Text(added, 12, 30), "Delta Supply");
  EXPECT_EQ(added.substr(365, 8), std::string(8, ' '));
}

TEST_F(ContactsTest, ANewContactTakesTheFilesRecordLength) {
  // Even with no contact stored to learn it from: P1.DAT emptied first.
  {
    std::unique_ptr<recman::File> f;
    ASSERT_EQ(store::EngineFor(Data("P1.DAT")).Open(Data("P1.DAT"), recman::kOpenNormal, &f), 0);
    std::vector<std::uint8_t> key(recman::kMaxKeyLength, 0), data(5290, 0);
    std::uint16_t length = static_cast<std::uint16_t>(data.size());
    while (f->GetGreaterOrEqual(0, key.data(), data.data(), &length) == 0) {
      ASSERT_EQ(f->Delete(), 0);
      std::fill(key.begin(), key.end(), 0);
      length = static_cast<std::uint16_t>(data.size());
    }
  }
  ASSERT_EQ(Ov("<F3><ENTER><ENTER><ENTER>Smith<ENTER><F10><ESC>"), 0) << ReadFile(Out());
  const std::string added = Get("P1.DAT", Key(241));
  ASSERT_EQ(added.size(), 1024u);  // the demo's P1.DAT holds 1024-byte records
  EXPECT_EQ(static_cast<unsigned char>(added[0]) | static_cast<unsigned char>(added[1]) << 8, 1024);
  EXPECT_EQ(Text(added, 215, 20), "Smith");
}

TEST_F(ContactsTest, NameFieldHooks) {
  struct Case {
    const char* keys;
    long number;
    const char* prefix;
    const char* salutation;
    const char* owner;
  };
  // A new contact starts at the prefix (field 9), whose text comes from the "Prefixes" list
  // (F7, then the letter of the row: headless, each page shows one row, DR first).
  const Case cases[] = {
      // An initial with a full stop takes the formal form, informal switch or not.
      {"<F3><F7>A<ENTER>J.<ENTER><ENTER>Smith<ENTER><F10><ESC>", 241, "Dr.", "Dr. Smith", ""},
      {"<F3><F7>A<ENTER>John<ENTER><ENTER>Smith<ENTER><F10><ESC>", 241, "Dr.", "John", ""},
      // Clearing the three names clears the prefix on the save; the salutation says so.
      // (From the company name to the prefix: seven fields, then the phone's three parts.)
      {"41<ENTER><ENTER><ENTER><ENTER><ENTER><ENTER><ENTER><ENTER><ENTER><ENTER><ENTER><F7>A"
       "<ENTER> <ENTER>  <ENTER><F10><ESC>",
       41, "", "Sir/Madam", "JSM"},
      // A zip in no territory leaves the owner empty; one in a territory names its rep.
      {"<F3><LFT><LFT>!1234<ENTER><F10><ESC>", 241, "", "", ""},
      {"<F3><LFT><LFT>30301<ENTER><F10><ESC>", 241, "", "", "RKL"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(Sys());
    ASSERT_EQ(MakeDemo(Sys()), 0);
    ASSERT_EQ(Ov(c.keys), 0) << c.keys << ReadFile(Out());
    const std::string record = Get("P1.DAT", Key(c.number));
    EXPECT_EQ(Text(record, 189, 10), c.prefix) << c.keys;
    EXPECT_EQ(Text(record, 235, 30), c.salutation) << c.keys;
    EXPECT_EQ(Text(record, 325, 3), c.owner) << c.keys;
  }
}

void MarkOwnAddress(std::string& record) { record[395] = 'N'; }
void OldAddress(std::string& record) { record.replace(42, 3, "Old"); }

TEST_F(ContactsTest, CompanyAddressGoesToItsContacts) {
  // Company 1 has contacts 41, 81, 121, 161 and 201.
  Change("P1.DAT", Key(81), MarkOwnAddress);
  ASSERT_EQ(Ov("41<ENTER><F3><ENTER>1 New Street<ENTER><F10><ESC><ESC>"), 0);
  for (long n : {41, 121, 161, 201}) {
    EXPECT_EQ(Text(Get("P1.DAT", Key(n)), 42, 30), "1 New Street") << n;
  }
  EXPECT_NE(Text(Get("P1.DAT", Key(81)), 42, 30), "1 New Street");
  EXPECT_EQ(Text(Get("P2.DAT", Key(1)), 42, 30), "1 New Street");

  // A change of the phone alone carries nothing to the contacts.
  Change("P1.DAT", Key(161), OldAddress);
  ASSERT_EQ(Ov("41<ENTER><F3><ENTER><ENTER><ENTER><ENTER><ENTER><ENTER><ENTER>2125550199<ENTER>"
               "<F10><ESC><ESC>"),
            0);
  EXPECT_EQ(Text(Get("P2.DAT", Key(1)), 164, 20), "2125550199");
  EXPECT_EQ(Text(Get("P1.DAT", Key(161)), 42, 3), "Old");
}

// F5 on the company screen lists the activities of all its contacts; C opens the contact of
// the activity under the cursor, and leaving it comes back to the company.
TEST_F(ContactsTest, TheCompanyListingOpensTheChosenContact) {
  ASSERT_EQ(Ov("41<ENTER><F3><F5><SNAP>C<SNAP><ESC><ESC><SNAP><ESC><ESC><ESC>"), 0);
  const std::vector<std::string> screens = Screens();
  ASSERT_GE(screens.size(), 3u);
  EXPECT_NE(screens[0].find("Contact Name: Carol Owens"), std::string::npos) << screens[0];
  EXPECT_NE(screens[1].find("Full Name:  Carol Owens"), std::string::npos) << screens[1];
  EXPECT_NE(screens[2].find("Company No:"), std::string::npos) << screens[2];
}

// The company screen's Reports key (F9, then F6): the period screen offers 1 January 1980
// to today, F9 prints; the demo's report has no destination, so the printer selection asks:
// the screen. A key typed ahead holds the printing after the company's section (message
// 161), Esc stops it, the viewer shows what was printed and the company screen comes back.
TEST_F(ContactsTest, TheCompanyReportPrintsFromTheCompanyScreen) {
  ASSERT_EQ(Ov("41<ENTER><F3><F9><F6><SNAP><F9>S<F9>x<SNAP><ESC><SNAP><ESC><SNAP><ESC><ESC><ESC>"),
            0);
  const std::vector<std::string> screens = Screens();
  ASSERT_GE(screens.size(), 4u);
  EXPECT_NE(screens[0].find("Activities from: 01/01/1980"), std::string::npos) << screens[0];
  EXPECT_NE(screens[1].find("Printing is held"), std::string::npos) << screens[1];
  EXPECT_NE(screens[2].find("Company report"), std::string::npos) << screens[2];
  EXPECT_NE(screens[2].find("Industry:"), std::string::npos) << screens[2];
  EXPECT_NE(screens[3].find("Company No:"), std::string::npos) << screens[3];
}

TEST_F(ContactsTest, CustomScreensWithoutFieldsKeepTheMainScreen) {
  ASSERT_EQ(Ov("41<ENTER><F4><SNAP><ESC><ESC>"), 0);
  EXPECT_NE(ReadFile(Out()).find("E-mail Address:"), std::string::npos);
  for (const char* kind : {"03", "09"}) {
    Change("../VOLUME.SYS", std::string(kind) + "SALES     ", [](std::string& record) {
      record.resize(300, '\0');
      record[0] = static_cast<char>(300 & 0xFF);
      record[1] = static_cast<char>(300 >> 8);
    });
  }
  ASSERT_EQ(Ov("41<ENTER><F4><SNAP><ESC><ESC>"), 0);
  const std::string screens = ReadFile(Out());
  EXPECT_EQ(screens.find("E-mail Address:"), std::string::npos);
  EXPECT_NE(screens.find("Full Name:  George Ellis"), std::string::npos) << screens;
}

TEST_F(ContactsTest, KeyLabelsFollowWhatIsOnScreen) {
  ASSERT_EQ(Ov("<SNAP>41<ENTER><SNAP><ESC><ESC>"), 0);
  const std::vector<std::string> screens = Screens();
  ASSERT_GE(screens.size(), 2u);
  const struct {
    int screen;
    const char* shown;
  } cases[] = {
      // No contact: only what can be done without one, and the count of P1.DAT.
      {0, "F1 Help        F2             F3 Add Contact F4             F5               "},
      {0, "F6             F7 Find ContactF8             F9 More Keys"},
      {0, "Records:         200"},
      // A contact: its keys; F7 acts only on the prefix and title, F8 only with the dialer.
      {1, "F1 Help        F2 Delete      F3 Company     F4 Custom Scrn F5 Activities"},
      {1, "F6 Copy        F7             F8             F9 More Keys"},
  };
  for (const auto& c : cases) {
    EXPECT_NE(screens[c.screen].find(c.shown), std::string::npos) << c.shown << screens[c.screen];
  }
}

TEST_F(ContactsTest, KeysWithoutALabelDoNothing) {
  const struct {
    const char* keys;
    int exit_code;
    bool dial_refused;  // message 361 was shown
  } cases[] = {
      // F10 with nothing to save leaves as Esc does: the task ends.
      {"<F10>", 0, false},
      {"41<ENTER><F10><F10>", 0, false},
      // Without the dialer the main screen's F8 has no label; the custom screen's keeps it.
      {"<F8><SNAP><ESC>", 0, false},
      {"41<ENTER><F8><SNAP><ESC><ESC>", 0, false},
      {"41<ENTER><F4><F8><SNAP><ENTER><ESC><ESC>", 0, true},
  };
  for (const auto& c : cases) {
    // A fresh demo each time: a run that ran out of keys leaves its task to be resumed.
    std::filesystem::remove_all(Sys());
    ASSERT_EQ(MakeDemo(Sys()), 0);
    EXPECT_EQ(Ov(c.keys), c.exit_code) << c.keys;
    EXPECT_EQ(ReadFile(Out()).find("Dialling needs a contact") != std::string::npos, c.dial_refused)
        << c.keys << ReadFile(Out());
  }
}

// On every screen and menu the labels of the function-key bar and the help that Shift with a
// key gives come from one place: a key with a label explains itself, a key without none.
TEST_F(ContactsTest, ScreensLabelAndExplainTheirKeysAlike) {
  const struct {
    const char* to;     // keys that reach the screen
    const char* bar;    // on its function-key bar
    const char* shift;  // Shift with a key
    const char* help;   // the first line of a help page
    bool shown;         // whether Shift with that key shows the page
  } cases[] = {
      {"", "F3 Add Contact F4", "<SHFTF3>", "Contact screen: keys", true},
      {"", "F1 Help        F2             F3", "<SHFTF2>", "Contact screen: keys", false},
      {"41<ENTER>", "F3 Company     F4 Custom Scrn", "<SHFTF5>", "Activity listing of the contact",
       true},
      {"<F9>", "F1 Help        F2 Preferences F3             F4", "<SHFTF2>",
       "Preferences (F2 of the more-keys menu)", true},
      {"<F9>", "F8 Other Progs F9 Orig F-Keys", "<SHFTF3>", "System Flds (F3", false},
      {"41<ENTER><F9>", "F3 System Flds", "<SHFTF3>", "System Flds (F3 of the more-keys menu)",
       true},
      {"41<ENTER><F3>", "F3 Contacts", "<SHFTF3>", "Contacts (F3 on the company screen)", true},
      {"41<ENTER><F3><F9>", "F8 Other Progs F9 Toggle Key", "<SHFTF2>",
       "Preferences (F2 of the more-keys menu)", true},
      {"41<ENTER><F3><F9>", "F2 Preferences F3             F4", "<SHFTF3>",
       "Contacts (F3 on the company screen)", false},
      {"41<ENTER><F5><ESC>", "F2             F3 Contact", "<SHFTF3>", "Activity screen: keys",
       true},
      {"41<ENTER><F5><ESC>", "F6             F7 List", "<SHFTF6>", "Activity screen: keys", false},
      {"41<ENTER><F5><ESC>12242026", "F2 Delete      F3 Contact", "<SHFTF3>",
       "Activity screen: keys", true},
  };
  for (const auto& c : cases) {
    (void)Ov(std::string(c.to) + "<SNAP>" + c.shift + "<SNAP><ESC><ESC><ESC><ESC><ESC>");
    const std::vector<std::string> screens = Screens();
    ASSERT_GE(screens.size(), 2u) << c.to;
    EXPECT_NE(screens[0].find(c.bar), std::string::npos) << c.to << screens[0];
    EXPECT_EQ(screens[1].find(c.help) != std::string::npos, c.shown)
        << c.to << c.shift << screens[1];
  }
}

TEST_F(ContactsTest, NextLetterScreen) {
  const struct {
    const char* keys;
    const char* level;
    const char* stored;
  } cases[] = {
      {"41<ENTER><F9><F5>THANKS<ESC><ESC><ESC>", "15", ""},  // Esc: not saved
      {"41<ENTER><F9><F5>THANKS<F10><ESC><ESC>", "12", ""},  // level 12 only looks
      {"41<ENTER><F9><F5>THANKS<F10><ESC><ESC>", "15", "THANKS"},
      {"41<ENTER><F9><F5><F2><F10><ESC><ESC>", "15", ""},  // F2 clears
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Ov(c.keys, {"--level", c.level}), 0) << c.keys;
    EXPECT_EQ(Text(Get("P1.DAT", Key(41)), 329, 6), c.stored) << c.keys;
  }
  // The demo has no letter of that name.
  ASSERT_EQ(Ov("41<ENTER><F9><F5>THANKS<SNAP><ESC><ESC><ESC>"), 0);
  EXPECT_NE(ReadFile(Out()).find("Next Letter:                THANKS Letter not found"),
            std::string::npos);
}

TEST_F(ContactsTest, SystemFieldsTakeACompanyFromTheList) {
  // The company lookup: down to the name key, the value, F9 and "x" for the list; the typed
  // keys stop its read ("z") and "a" chooses "Acme Health 35", number 36. Esc keeps the
  // company.
  const std::string lookup = "41<ENTER><F9><F3><F7><DN><TAB>acme health 35<F9>xza";
  ASSERT_EQ(Ov(lookup + "<ESC><ESC><ESC>"), 0);
  EXPECT_EQ(Text(Get("P1.DAT", Key(41)), 396, 10), "         1");
  ASSERT_EQ(Ov(lookup + "<SNAP><F10><ESC><ESC>"), 0);
  EXPECT_NE(ReadFile(Out()).find("Company Number:             _       36 Acme Health 35"),
            std::string::npos)
      << ReadFile(Out());
  const std::string moved = Get("P1.DAT", Key(41));
  EXPECT_EQ(Text(moved, 396, 10), "        36");
  // It uses the company address: now the new company's.
  EXPECT_EQ(Text(moved, 12, 152), Text(Get("P2.DAT", Key(36)), 12, 152));
}

// Field 5 of custom screen "03" (E-mail) moved onto the latest activity date (303, 8 bytes),
// one of the activity summary's bytes 295..324.
void EmailOnLatestActivity(std::string& screen) {
  const std::size_t entry = screen.find("E-mail         ") - 2;
  ASSERT_NE(entry + 2, std::string::npos);
  screen[entry + 27] = screen[entry + 28] = 8;  // window and data width
  screen[entry + 34] = static_cast<char>(303 & 0xFF);
  screen[entry + 35] = static_cast<char>(303 >> 8);
}

TEST_F(ContactsTest, WhoMayNotChangeAContactStillSavesItsActivitySummary) {
  // Level 17 reads every contact and changes none.
  const std::vector<std::string> may_not_change = {"--level", "17", "--owner-checks", "on"};
  const std::string before = Get("P1.DAT", Key(41));
  ASSERT_EQ(Ov("41<ENTER><F4>x@y<ENTER><F10><SNAP><ENTER><ESC><ESC>", may_not_change), 0);
  EXPECT_NE(ReadFile(Out()).find("You are not allowed to change this record"), std::string::npos)
      << ReadFile(Out());
  EXPECT_EQ(Get("P1.DAT", Key(41)), before);

  Change("../VOLUME.SYS", "03SALES     ", EmailOnLatestActivity);
  ASSERT_EQ(Ov("41<ENTER><F4>20261231<F10><ESC>", may_not_change), 0);
  EXPECT_EQ(Text(Get("P1.DAT", Key(41)), 303, 8), "20261231");
}

TEST_F(ContactsTest, PageKeysSkipWhatTheUserMayNotRead) {
  // Along the last names (no find yet: the last name key) George Ellis (41) of JSM comes
  // before Paul Ellis of RKL and Brian Ellis of JSM.
  ASSERT_EQ(Ov("41<ENTER><PGDN><SNAP><ESC><ESC>", {"--level", "15"}, "JSM"), 0);
  EXPECT_NE(ReadFile(Out()).find("Paul Ellis"), std::string::npos);
  ASSERT_EQ(Ov("41<ENTER><PGDN><SNAP><ESC><ESC>", {"--level", "9", "--owner-checks", "on"}, "JSM"),
            0);
  const std::string screens = ReadFile(Out());
  const std::string last = screens.substr(screens.rfind("Record No:"));
  EXPECT_EQ(last.find("Paul"), std::string::npos);
  EXPECT_NE(last.find("Brian Ellis"), std::string::npos) << last;
}

// A CONTACT step whose detail record holds find values browses the contacts whose last name
// begins with the value, and leaving the screen asks first.
TEST_F(ContactsTest, TaskStepFindValuesStartTheBrowse) {
  const char* const kEllis[] = {"George", "Paul", "Brian", "Mark"};
  InsertStepDetail("DAILY     ", 1, "23ELLIS\xFF");
  // Along the last names from "ELLIS": George (41), Paul (116), Brian (121), Mark (198), then
  // the end (message 122); Esc clears the screen, and Esc again asks before it leaves.
  std::string keys;
  for (int i = 0; i < 5; ++i) keys += "<PGDN><SNAP>";
  ASSERT_EQ(Ov(keys + "<ENTER><ESC><ESC><SNAP>y"), 0);
  const std::vector<std::string> screens = Screens();
  ASSERT_GE(screens.size(), 6u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NE(screens[i].find(std::string(kEllis[i]) + " Ellis"), std::string::npos) << screens[i];
  }
  EXPECT_NE(screens[4].find("No more contacts"), std::string::npos) << screens[4];
  EXPECT_NE(screens[5].find("Leave the contact screen"), std::string::npos) << screens[5];

  // Back among the same last names: from Brian to Paul, then George.
  ASSERT_EQ(Ov("<PGDN><PGDN><PGDN><PGUP><SNAP><PGUP><SNAP><ESC><ESC>y"), 0);
  const std::vector<std::string> back = Screens();
  ASSERT_GE(back.size(), 2u);
  EXPECT_NE(back[0].find("Paul Ellis"), std::string::npos) << back[0];
  EXPECT_NE(back[1].find("George Ellis"), std::string::npos) << back[1];
}

// Pads the code keys of P3.DAT with zero bytes, as installations made before did.
void PadCodeKeysWithZeros(const std::string& path) {
  std::unique_ptr<recman::File> f;
  ASSERT_EQ(store::EngineFor(path).Open(path, recman::kOpenNormal, &f), 0);
  std::vector<std::uint8_t> key(recman::kMaxKeyLength, 0), data(1024, 0);
  std::vector<std::string> records;
  std::uint16_t length = static_cast<std::uint16_t>(data.size());
  for (recman::Status s = f->GetFirst(0, key.data(), data.data(), &length); s == 0;
       s = f->GetNext(0, key.data(), data.data(), &length)) {
    records.emplace_back(data.begin(), data.begin() + length);
    length = static_cast<std::uint16_t>(data.size());
  }
  for (std::string record : records) {
    std::copy(record.begin() + 2, record.begin() + 12, key.begin());
    length = static_cast<std::uint16_t>(data.size());
    ASSERT_EQ(f->GetEqual(0, key.data(), data.data(), &length), 0);
    ASSERT_EQ(f->Delete(), 0);
    for (std::size_t i = 11; i > 2 && record[i] == ' '; --i) record[i] = '\0';
    ASSERT_EQ(f->Insert(reinterpret_cast<const std::uint8_t*>(record.data()),
                        static_cast<std::uint16_t>(record.size()), 0, key.data()),
              0);
  }
}

// Codes shorter than their field (the sales stages: 2 characters in a 3-character field) are
// found: the description shows beside the value, the code list left without a choice keeps
// the value, and ovfile finds the codes by their text. Code keys padded with zero bytes are
// padded with blanks when the contact screen opens.
TEST_F(ContactsTest, CodesShorterThanTheirFieldAreFound) {
  for (bool zero_padded : {false, true}) {
    std::filesystem::remove_all(Sys());
    ASSERT_EQ(MakeDemo(Sys()), 0);
    if (zero_padded) PadCodeKeysWithZeros(Data("P3.DAT"));
    // Custom screen "03" (F4), down to the sales stage (field 8), F7, and Esc in the list.
    ASSERT_EQ(Ov("41<ENTER><F4><SNAP><ENTER><ENTER><ENTER><F7><ESC><F10><ESC>"), 0);
    EXPECT_NE(ReadFile(Out()).find("Sales Stage:      WN   Won"), std::string::npos)
        << zero_padded << ReadFile(Out());
    EXPECT_EQ(Text(Get("P1.DAT", Key(41)), 452, 3), "WN") << zero_padded;
    for (const char* code : {"3CA", "0CAL", "GWN"}) {
      EXPECT_EQ(RunProgram({OvFilePath(), "get", Data("P3.DAT"), code}, {"", {}, dir_ / "get"}), 0)
          << zero_padded << code << ReadFile(dir_ / "get.err");
    }
  }
}

// Waits until the child's screen dumps hold `text`.
bool WaitForScreen(const ChildProcess& child, const std::string& text) {
  for (int i = 0; i < 3000; ++i) {
    if (child.Output().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A company's new address reaches a contact another user has on screen: that user's save
// merges it in and says so (message 124), and leaving without saving lets it in.
TEST_F(ContactsTest, TwoUsersShareAContact) {
  const struct {
    const char* then;   // what the first user does once the company has changed
    const char* line2;  // the second address line stored
    bool merged;        // message 124 shown
  } cases[] = {
      {"<ENTER><ENTER>Floor 2<ENTER><F10><SNAP><ENTER><F10><ESC>", "Floor 2", true},
      {"<ENTER><ENTER>Floor 2<ENTER><ESC><ESC>", "", false},
      {"<ESC><ESC>", "", false},
  };
  const std::vector<std::string> shared = {"--users", "2"};
  for (const auto& c : cases) {
    std::filesystem::remove_all(Sys());
    ASSERT_EQ(MakeDemo(Sys()), 0);
    // Each run has its dumps in a file of its own, so that none is taken for another's.
    const std::string dumps = dir_ / ("first" + std::to_string(&c - cases));
    ChildProcess first(Args("AAA", shared),
                       {dir_.path().string(), {"OV_CONSOLE=headless", "OV_SCREEN_DUMP="}, dumps});
    first.Write("41<ENTER><SNAP>");
    ASSERT_TRUE(WaitForScreen(first, "George Ellis")) << first.Output();

    // The second user finds the contact in use; it changes the company's address meanwhile.
    // (The first user's run of the same task is no interrupted run of the second user's.)
    ASSERT_EQ(Ov("41<ENTER><SNAP><ENTER>81<ENTER><F3><ENTER>9 Merge Road<ENTER><F10><ESC><ESC>",
                 shared, "BBB"),
              0);
    EXPECT_NE(ReadFile(Out()).find("in use by another user"), std::string::npos);
    EXPECT_EQ(Text(Get("P1.DAT", Key(121)), 42, 30), "9 Merge Road");
    EXPECT_EQ(Text(Get("P1.DAT", Key(41)), 42, 30), "2258 Oak Avenue");

    first.Write(c.then);
    first.CloseInput();
    EXPECT_EQ(first.Wait(), 0) << c.then;
    const std::string stored = Get("P1.DAT", Key(41));
    EXPECT_EQ(Text(stored, 42, 30), "9 Merge Road") << c.then;
    EXPECT_EQ(Text(stored, 72, 30), c.line2) << c.then;
    EXPECT_EQ(first.Output().find("Another user changed record") != std::string::npos, c.merged)
        << c.then;
  }
}

// What another user saved while a record was on screen is merged into it on the save: the
// user is told (message 124), saves again, and the record keeps both users' changes.
TEST_F(ContactsTest, ASaveMergesWhatAnotherUserSavedMeanwhile) {
  const std::string company = Get("P1.DAT", Key(41)).substr(396, 10);
  const struct {
    const char* to;  // keys that show the record
    const char* file;
    std::string key;
    const char* marker;  // on the screen that shows it
    std::size_t offset;  // where the other user writes `other`
    const char* other;
    const char* leave;  // keys after the second save
  } cases[] = {
      {"41<ENTER>", "P1.DAT", Key(41), "George Ellis", 265, "Buyer", "<ESC>"},
      {"41<ENTER><F3>", "P2.DAT", company, "Fax Call Type", 243, "X", "<ESC><ESC>"},
  };
  for (const auto& c : cases) {
    ChildProcess first(Args("AAA", {"--users", "2"}),
                       {dir_.path().string(),
                        {"OV_CONSOLE=headless", "OV_SCREEN_DUMP="},
                        dir_ / ("first" + std::to_string(&c - cases))});
    first.Write(std::string(c.to) + "<SNAP>");
    ASSERT_TRUE(WaitForScreen(first, c.marker)) << c.to << first.Output();
    std::string stored = Get(c.file, c.key);
    ASSERT_GT(stored.size(), c.offset + 30) << c.to;
    stored.replace(c.offset, std::string(c.other).size(), c.other);
    ASSERT_TRUE(WriteBesideTheLocks(c.file, c.key, stored)) << c.to;
    // Address line 2, the save that merges, the message answered, the save again.
    first.Write(std::string("<ENTER><ENTER>Floor 2<ENTER><F10><SNAP><ENTER><F10>") + c.leave);
    first.CloseInput();
    EXPECT_EQ(first.Wait(), 0) << c.to;
    EXPECT_NE(first.Output().find("Another user changed record"), std::string::npos)
        << c.to << first.Output();
    const std::string saved = Get(c.file, c.key);
    EXPECT_EQ(Text(saved, 72, 30), "Floor 2") << c.to;
    EXPECT_EQ(Text(saved, c.offset, std::string(c.other).size()), c.other) << c.to;
  }
}

// In a real terminal: the main contact screen opens, reads a contact by number and is left.
TEST_F(ContactsTest, SmokeInARealTerminal) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start("env -u OV_CONSOLE -u OV_SCREEN_DUMP LANG=C.UTF-8 " + OvPath() +
                         " --system " + Sys() + " --task DAILY; echo status $?"));
  ASSERT_TRUE(tmux.WaitFor("Record No:")) << tmux.Screen();
  tmux.SendKeys({"4", "1", "Enter"});
  ASSERT_TRUE(tmux.WaitFor("Full Name:  George Ellis")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("Delta Supply"), std::string::npos) << tmux.Screen();
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitFor("F3 Add Contact")) << tmux.Screen();
  tmux.SendKeys({"Escape"});
  EXPECT_TRUE(tmux.WaitFor("status 0")) << tmux.Screen();
}

// In a real terminal a command has the terminal: its output stays up under message 5 until a
// key, Ctrl-C ends the command and not the program, and afterwards the screen is drawn again
// and keys are read as before.
TEST_F(ContactsTest, ACommandHasTheTerminalAndGivesItBack) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start("env -u OV_CONSOLE -u OV_SCREEN_DUMP LANG=C.UTF-8 " + OvPath() +
                         " --system " + Sys() + " --task DAILY; echo status $?"));
  ASSERT_TRUE(tmux.WaitFor("Record No:")) << tmux.Screen();
  tmux.SendKeys({"4", "1", "Enter"});
  ASSERT_TRUE(tmux.WaitFor("Full Name:  George Ellis")) << tmux.Screen();
  tmux.SendKeys({"F9", "F4"});
  ASSERT_TRUE(tmux.WaitFor("Enter the DOS command")) << tmux.Screen();
  tmux.SendKeys({"-l", "echo from-the-child; sleep 60"});
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("from-the-child")) << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("George Ellis"), std::string::npos) << tmux.Screen();
  tmux.SendKeys({"C-c"});
  ASSERT_TRUE(tmux.WaitFor("The command has ended")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("from-the-child"), std::string::npos) << tmux.Screen();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("Full Name:  George Ellis")) << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("from-the-child"), std::string::npos) << tmux.Screen();
  // Function keys are decoded again: F9 shows the menu.
  tmux.SendKeys({"F9"});
  ASSERT_TRUE(tmux.WaitFor("DOS Commands")) << tmux.Screen();
  tmux.SendKeys({"Escape"});
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitFor("F3 Add Contact")) << tmux.Screen();
  tmux.SendKeys({"Escape"});
  EXPECT_TRUE(tmux.WaitFor("status 0")) << tmux.Screen();
}

// Letters outside ASCII typed in a terminal are stored in code page 437, with EUROCHAR or
// without; one the code page lacks is refused with the bell, and the rest of the name stays.
TEST_F(ContactsTest, LettersOfTheCodePageAreTypedInARealTerminal) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const struct {
    const char* eurochar;  // for env(1)
    const char* typed;
    const char* shown;
    const char* stored;
    const char* bell;
  } cases[] = {
      {"-u EUROCHAR", "M\u00fc\u0141ller", "M\u00fcller_", "M\x81ller", "1"},
      {"EUROCHAR=1", "Stra\u00dfe", "Stra\u00dfe_",
       "Stra\xe1"
       "e",
       "0"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(Sys());
    ASSERT_EQ(MakeDemo(Sys()), 0);
    TmuxSession tmux;
    ASSERT_TRUE(tmux.Start("env -u OV_CONSOLE -u OV_SCREEN_DUMP " + std::string(c.eurochar) +
                           " LANG=C.UTF-8 " + OvPath() + " --system " + Sys() +
                           " --task DAILY; echo status $?"));
    ASSERT_TRUE(tmux.WaitFor("F3 Add Contact")) << tmux.Screen();
    tmux.SendKeys({"F3"});
    ASSERT_TRUE(tmux.WaitFor("F3 Company")) << tmux.Screen();
    // Past the prefix to the first name, past the initial to the last name.
    tmux.SendKeys({"Enter", "Ann", "Enter", "Enter", c.typed});
    ASSERT_TRUE(tmux.WaitFor(c.shown)) << c.typed << tmux.Screen();
    EXPECT_EQ(tmux.Tmux({"display-message", "-p", "-t", "t", "#{window_bell_flag}"}).text,
              std::string(c.bell) + "\n")
        << c.typed;
    tmux.SendKeys({"Enter", "F10"});
    ASSERT_TRUE(tmux.WaitFor("F3 Add Contact")) << tmux.Screen();
    tmux.SendKeys({"Escape"});
    ASSERT_TRUE(tmux.WaitFor("status 0")) << tmux.Screen();
    const std::string added = Get("P1.DAT", Key(241));
    EXPECT_EQ(Text(added, 199, 15), "Ann") << c.typed;
    EXPECT_EQ(Text(added, 215, 20), c.stored) << c.typed;
  }
}

// Titles are drawn in the colour of titles (the frame's) whichever screen draws them again.
TEST_F(ContactsTest, TitlesKeepTheirColourInARealTerminal) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  struct Step {
    std::vector<std::string> keys;
    const char* wait;  // shown once the keys have done their work
  };
  const struct {
    std::vector<Step> to_title, to_leave;
    const char* title;
  } cases[] = {
      {{{{"F9"}, "Preferences"}, {{"F2"}, "Screen colours"}, {{"F10"}, "Contacts"}},
       {{{"Escape"}, "status 0"}},
       "Contacts"},
      {{{{"4", "1", "Enter"}, "George Ellis"}, {{"F3"}, "Company No:"}},
       {{{"Escape"}, "Full Name:"}, {{"Escape"}, "F3 Add Contact"}, {{"Escape"}, "status 0"}},
       "Company "},
  };
  for (const auto& c : cases) {
    TmuxSession tmux;
    ASSERT_TRUE(tmux.Start("env -u OV_CONSOLE -u OV_SCREEN_DUMP LANG=C.UTF-8 TERM=xterm-256color " +
                           OvPath() + " --system " + Sys() + " --task DAILY; echo status $?"));
    ASSERT_TRUE(tmux.WaitFor("Record No:")) << tmux.Screen();
    for (const Step& step : c.to_title) {
      tmux.SendKeys(step.keys);
      ASSERT_TRUE(tmux.WaitFor(step.wait)) << step.wait << tmux.Screen();
    }
    const std::string row = tmux.Row(1);
    const std::size_t at = row.find(c.title);
    ASSERT_NE(at, std::string::npos) << tmux.Screen();
    // The column: the characters before it, UTF-8 continuation bytes not counted.
    const long column = std::count_if(row.begin(), row.begin() + static_cast<long>(at),
                                      [](char b) { return (b & 0xC0) != 0x80; });
    const std::vector<std::string> colours = CellColours(tmux.Screen(true), 1);
    ASSERT_GT(colours.size(), static_cast<std::size_t>(column)) << tmux.Screen(true);
    EXPECT_EQ(colours[column], colours[0]) << c.title << tmux.Screen(true);
    for (const Step& step : c.to_leave) {
      tmux.SendKeys(step.keys);
      ASSERT_TRUE(tmux.WaitFor(step.wait)) << step.wait << tmux.Screen();
    }
  }
}

// The activity screen from F5: the activity it adds is in P4.DAT and the contact's new
// activity summary in P1.DAT, whichever way the activity screen is left.
TEST_F(ContactsTest, ActivitiesFromTheContactScreenKeepTheSummary) {
  const struct {
    long contact;
    const char* leave;  // the key that leaves the activity screen, and what follows
    const char* shown;  // on the screen snapped after it
  } cases[] = {
      {41, "<F3><SNAP><ESC><ESC>", "Last Activity:  12/24/2026 CAL"},
      {42, "<F4><SNAP><ESC><ESC>", "E-mail"},
      {43, "<ESC><SNAP><ESC>", "F3 Add Contact"},
      {44, "<F10><SNAP><ESC>", "F3 Add Contact"},
  };
  for (const auto& c : cases) {
    // Esc leaves the listing the activity screen opens with; the date, F7 and "A" for the
    // first activity code (CAL), F10 to save it.
    const std::string add = std::to_string(c.contact) + "<ENTER><F5><ESC>12242026<F7>A<F10>";
    ASSERT_EQ(Ov(add + c.leave), 0) << c.leave;
    const std::vector<std::string> screens = Screens();
    ASSERT_GE(screens.size(), 2u);
    const std::string& shown = screens[screens.size() - 2];
    EXPECT_NE(shown.find(c.shown), std::string::npos) << c.leave << shown;
    const std::string activity = Get("P4.DAT", Key(c.contact) + "20261224A");
    EXPECT_EQ(Text(activity, 21, 3), "CAL") << c.leave;
    EXPECT_EQ(Text(Get("P1.DAT", Key(c.contact)), 303, 11), "20261224CAL") << c.leave;
  }
}

// F7 on the contact screen: the find screen, its pick list or its first match, and PgDn on to
// the next match.
TEST_F(ContactsTest, FindFromTheContactScreenThenStepThroughTheMatches) {
  // Down to the last name key, its value, then either F9 and "x" for the pick list, where the
  // typed keys stop its read ("z") and "a" chooses the first, or PgDn for the first match.
  const char* const finds[] = {"<F7><DN><DN><TAB>ellis<F9>xza", "<F7><DN><DN><TAB>ellis<PGDN>"};
  for (const char* find : finds) {
    ASSERT_EQ(Ov(std::string(find) + "<SNAP><PGDN><SNAP><ESC><ESC>"), 0) << find;
    const std::vector<std::string> screens = Screens();
    ASSERT_GE(screens.size(), 2u) << find;
    EXPECT_NE(screens[screens.size() - 3].find("Full Name:  George Ellis"), std::string::npos)
        << find << screens[screens.size() - 3];
    EXPECT_NE(screens[screens.size() - 2].find("Full Name:  Paul Ellis"), std::string::npos)
        << find << screens[screens.size() - 2];
  }
  // Past the last Ellis the step ends with message 122 and Mark Ellis stays on screen.
  ASSERT_EQ(Ov("<F7><DN><DN><TAB>ellis<PGDN><PGDN><PGDN><PGDN><PGDN><SNAP><ENTER><SNAP><ESC><ESC>"),
            0);
  const std::vector<std::string> screens = Screens();
  ASSERT_GE(screens.size(), 3u);
  EXPECT_NE(screens[screens.size() - 3].find("No more contacts"), std::string::npos)
      << screens[screens.size() - 3];
  EXPECT_NE(screens[screens.size() - 2].find("Full Name:  Mark Ellis"), std::string::npos)
      << screens[screens.size() - 2];
}

// The preferences from the more-keys menu: what they set is in the comm file after the run.
TEST_F(ContactsTest, PreferencesFromTheMoreKeysMenuGoToTheCommFile) {
  // From the contact screen, and from the company screen of contact 41; the screen comes
  // back with its title.
  const struct {
    const char* keys;
    const char* title;
  } cases[] = {
      {"<F9><F2><F3><F10><SNAP><ESC>", "Contacts"},
      {"41<ENTER><F3><F9><F2><F3><F10><SNAP><ESC><ESC><ESC>", "Company "},
  };
  for (const auto& c : cases) {
    const std::string comm = dir_ / ("comm" + std::to_string(&c - cases));
    ASSERT_EQ(Ov(c.keys, {"--comm", comm, "--keep-comm"}), 0) << c.keys;
    const std::vector<std::string> screens = Screens();
    ASSERT_GE(screens.size(), 2u);
    const std::string& shown = screens[screens.size() - 2];
    EXPECT_NE(shown.substr(0, shown.find('\n', shown.find('\n') + 1)).find(c.title),
              std::string::npos)
        << c.keys << shown;
    const std::string image = ReadFile(comm);
    ASSERT_EQ(image.size(), program::kCommFileSize);
    const ConstByteSpan bytes(reinterpret_cast<const Byte*>(image.data()), image.size());
    std::string words;
    using program::CommFileField;
    const layout::Field fields[] = {
        CommFileField("normal colour"),     CommFileField("label colour"),
        CommFileField("highlight colour"),  CommFileField("message colour"),
        CommFileField("background colour"), CommFileField("window attribute")};
    for (const layout::Field& field : fields) {
      words += std::to_string(layout::GetSignedWord(bytes, field)) + " ";
    }
    EXPECT_EQ(words, "0 0 0 0 7 112 ") << c.keys;
  }
}

// The characters of each line of a dumped screen.
std::vector<std::vector<std::string>> Cells(const std::string& screen) {
  std::vector<std::vector<std::string>> rows(1);
  for (std::size_t i = 0; i < screen.size() && rows.size() <= 25; ++i) {
    const unsigned char c = static_cast<unsigned char>(screen[i]);
    if (c == '\n') {
      rows.emplace_back();
    } else if ((c & 0xC0) == 0x80 && !rows.back().empty()) {
      rows.back().back() += screen[i];
    } else {
      rows.back().emplace_back(1, screen[i]);
    }
  }
  rows.resize(25);
  return rows;
}

// The frame of a dumped screen: rows 0, 3, 21 and 24 whole, the two side columns of the
// others.
std::string Frame(const std::string& screen) {
  std::string frame;
  const std::vector<std::vector<std::string>> rows = Cells(screen);
  for (int row = 0; row < 25; ++row) {
    const std::vector<std::string>& cells = rows[static_cast<std::size_t>(row)];
    const bool whole = row == 0 || row == 3 || row == 21 || row == 24;
    for (std::size_t column = 0; column < cells.size(); ++column) {
      if (whole || column == 0 || column == 79) frame += cells[column];
    }
    frame += "\n";
  }
  return frame;
}

std::string StandardFrame() {
  std::string line;
  for (int i = 0; i < 78; ++i) line += "\u2500";
  std::string frame;
  for (int row = 0; row < 25; ++row) {
    if (row == 0)
      frame += "\u250c" + line + "\u2510";
    else if (row == 3 || row == 21)
      frame += "\u251c" + line + "\u2524";
    else if (row == 24)
      frame += "\u2514" + line + "\u2518";
    else
      frame += "\u2502\u2502";
    frame += "\n";
  }
  return frame;
}

// Screens drawn over the contact and company screens keep the frame, and a screen that takes
// over the key rows keeps nothing of the one below there.
TEST_F(ContactsTest, ScreensKeepTheFrame) {
  // No modem answers on either port.
  const std::string comm = dir_ / "comm";
  ASSERT_NO_FATAL_FAILURE(WriteDiallerCommFile(comm));

  const struct {
    const char* keys;  // the screen is snapped, then the keys after it leave
    const char* shown;
    bool own_key_rows;  // the screen's bar covers its key rows: columns 77-78 are blank
  } cases[] = {
      {"41<ENTER><F5><SNAP><ESC><ESC><ESC><ESC>", "Activity Listing", false},
      {"41<ENTER><F3><F5><SNAP><ESC><ESC><ESC><ESC>", "Contact Name:", false},
      {"41<ENTER><F5>P<SNAP><ESC><ESC><ESC><ESC><ESC>", "Where the output goes", true},
      {"41<ENTER><F5>PE<F9><SNAP><ESC><ESC><ESC><ESC><ESC>", "Send by e-mail", true},
      {"41<ENTER><F5>PS<F9><SNAP><ENTER><ESC><ESC><ESC><ESC>", "End of the output", false},
      // The dialler's rows: the modem search drops keys typed ahead, so the screen is snapped
      // until its message shows.
      {"41<ENTER><F8>3", "No modem answers", false},
  };
  for (const auto& c : cases) {
    ChildProcess ov(
        Args("NNN", {"--comm", comm, "--keep-comm"}),
        {dir_.path().string(),
         {"OV_CONSOLE=headless", "OV_SCREEN_DUMP=", "OV_COM1=/nonexistent", "OV_COM2=/nonexistent"},
         Out()});
    ov.Write(c.keys);
    const bool dialling = std::string(c.keys).ends_with("<F8>3");
    for (int i = 0; dialling && i < 3000 && ReadFile(Out()).find(c.shown) == std::string::npos;
         ++i) {
      ov.Write("<SNAP>");
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (dialling) ov.Write("<ENTER><ESC><ESC>");
    ov.CloseInput();
    ASSERT_EQ(ov.Wait(), 0) << c.keys;
    const std::vector<std::string> screens = Screens();
    ASSERT_GE(screens.size(), 2u) << c.keys;
    std::string snapped;
    for (const std::string& screen : screens) {
      if (snapped.empty() && screen.find(c.shown) != std::string::npos) snapped = screen;
    }
    ASSERT_FALSE(snapped.empty()) << c.keys << ReadFile(Out());
    EXPECT_EQ(Frame(snapped), StandardFrame()) << c.keys << snapped;
    if (c.own_key_rows) {
      const std::vector<std::vector<std::string>> rows = Cells(snapped);
      EXPECT_EQ(rows[22][77] + rows[22][78] + rows[23][78], "   ") << c.keys << snapped;
    }
  }
}

void FaxNumber(std::string& record) { record.replace(373, 10, "3105550100"); }

// F8 dials the contact through a modem stand-in on COM1: the company phone, or the number of
// the phone field the cursor is on; the modem is set up first with the commands given to ov.
TEST_F(ContactsTest, F8DialsTheContact) {
  Change("P1.DAT", Key(41), FaxNumber);
  std::string to_fax;  // Tab from the company name: along each row, the phone's three parts
  for (int i = 0; i < 11; ++i) to_fax += "<TAB>";
  const struct {
    std::string keys;
    std::vector<std::string> options;
    const char* received;  // by the modem, up to the dial command
  } cases[] = {
      // The company phone (213) 555-7198, "3" for long distance, by tone.
      {"41<ENTER><F8>3", {}, "ATDT12135557198;\r"},
      {"41<ENTER>" + to_fax + "<F8>3", {}, "ATDT13105550100;\r"},
      {"41<ENTER><F8>3",
       {"--modem-init", "ATZ", "--modem-init2", "AT&K0"},
       "ATZ\rAT&K0\rAT\rATDT12135557198;\r"},
  };
  for (const auto& c : cases) {
    const std::string comm = dir_ / "comm";
    ASSERT_NO_FATAL_FAILURE(WriteDiallerCommFile(comm));

    const std::string log = dir_ / "modem.log";
    ChildProcess modem({MODEM_STANDIN, log});
    const std::string device = modem.ReadLine();
    std::vector<std::string> options = {"--comm", comm};
    options.insert(options.end(), c.options.begin(), c.options.end());
    ChildProcess ov(Args("NNN", options),
                    {dir_.path().string(), {"OV_CONSOLE=headless", "OV_COM1=" + device}, Out()});
    ov.Write(c.keys);
    // Once it is dialled, a key for message 148, and the modem is told to hang up. Enter is
    // typed once the modem has the whole command, until it is told to hang up.
    const std::string dialled = std::string(c.received) + "ATH\r";
    bool hung_up = false;
    for (int i = 0; i < 3000 && !hung_up; ++i) {
      const std::string received = ReadFile(log);
      hung_up = received.find("ATH\r") != std::string::npos;
      if (!hung_up && received.find(";\r") != std::string::npos) ov.Write("<ENTER>");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ov.Write("<ESC><ESC>");
    ov.CloseInput();
    EXPECT_EQ(ov.Wait(), 0) << ov.Errors();
    EXPECT_TRUE(hung_up) << ReadFile(log);
    EXPECT_EQ(ReadFile(log), dialled) << c.keys;
  }
}

// F9 F4 runs what the user types through the shell, from the contact and the company screen:
// headless, the command reads no key of the script (its input is empty) and writes to the run
// log; the screen is back afterwards. Esc at the prompt runs nothing.
TEST_F(ContactsTest, CommandsFromTheMoreKeysMenu) {
  const struct {
    const char* to;  // keys to the screen
    const char* command;
    const char* back;  // on the screen after the command
    const char* ran;   // RAN.TXT afterwards
  } cases[] = {
      {"41<ENTER>", "echo $0 >RAN.TXT; cat >READ.TXT; echo log<ENTER>", "George Ellis",
       "/bin/sh\n"},
      {"41<ENTER><F3>", "echo company >RAN.TXT; cat >READ.TXT<ENTER>", "Fax Call Type",
       "company\n"},
      {"41<ENTER>", "<ESC>", "George Ellis", ""},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(Sys() + "/RAN.TXT");
    std::filesystem::remove(Sys() + "/READ.TXT");
    const bool runs = std::string(c.command) != "<ESC>";
    ASSERT_EQ(Ov(std::string(c.to) + "<F9><F4>" + c.command + "<SNAP>" + (runs ? "<ENTER>" : "") +
                 "<SNAP><ESC><ESC><ESC>"),
              0)
        << c.command;
    // The screen of message 5 is a cleared one (no frame): the first screen is the one after.
    const std::vector<std::string> screens = Screens();
    ASSERT_GE(screens.size(), 1u) << c.command;
    EXPECT_EQ(ReadFile(Out()).find("The command has ended") != std::string::npos, runs);
    EXPECT_NE(screens[0].find(c.back), std::string::npos) << screens[0];
    EXPECT_EQ(ReadFile(Sys() + "/RAN.TXT"), c.ran) << c.command;
    if (runs) {
      EXPECT_EQ(ReadFile(Sys() + "/READ.TXT"), "") << c.command;
    }
  }
  EXPECT_NE(ReadFile(Sys() + "/OVCOMM.NNN.log").find("log\n"), std::string::npos);
}

// A second user's look at the contact on screen while the first user's command runs finds it
// locked: the files stay open, with their locks, for the whole run.
TEST_F(ContactsTest, LocksHoldWhileACommandRuns) {
  WriteFile(Sys() + "/probe.sh",
            "printf '41<ENTER><SNAP><ENTER><ESC><ESC>' | OV_CONSOLE=headless OV_SCREEN_DUMP= " +
                OvPath() + " --system " + Sys() +
                " --task DAILY --user BBB --users 2 >PROBE.TXT 2>&1\n");
  ASSERT_EQ(
      Ov("41<ENTER><F9><F4>sh probe.sh<ENTER><ENTER><ESC><ESC><ESC>", {"--users", "2"}, "AAA"), 0);
  EXPECT_NE(ReadFile(Sys() + "/PROBE.TXT").find("in use by another user"), std::string::npos)
      << ReadFile(Sys() + "/PROBE.TXT");
}

// F9 F8 hands the record on screen to the custom program and takes back what it left, unless
// it changed the record number or the size of the exchange file; the envelope word stays.
TEST_F(ContactsTest, TheCustomProgramChangesTheRecordOnScreen) {
  setenv("TMPDIR", dir_.path().c_str(), 1);
  // The title (offset 265, 30 characters) in the exchange file after the database name.
  const std::string title = "printf %-30s Buyer | dd of=\"$1\" bs=1 seek=275 conv=notrunc; ";
  const struct {
    std::string change;  // shell commands over the exchange file "$1"
    const char* title;   // stored afterwards (null: as it was)
    const char* shown;
  } cases[] = {
      {title, "Buyer", "Title:      Buyer"},
      {"printf %-30s Clerk | dd of=\"$1\" bs=1 seek=275 conv=notrunc; printf xx | dd of=\"$1\" "
       "bs=1 seek=10 conv=notrunc",
       "Clerk", "Title:      Clerk"},
      {title + "printf 99 | dd of=\"$1\" bs=1 seek=20 conv=notrunc", nullptr,
       "changed the record number"},
      {title + "truncate -s 100 \"$1\"", nullptr, "left 100 bytes"},
  };
  for (const auto& c : cases) {
    const std::string before = Text(Get("P1.DAT", Key(41)), 265, 30);
    WriteFile(Sys() + "/custom",
              "#!/bin/sh\nexec 2>/dev/null\n" + c.change + "\nstat -c %a \"$1\" >MODE.TXT\n");
    chmod((Sys() + "/custom").c_str(), 0755);
    ASSERT_EQ(Ov("41<ENTER><F9><F8><SNAP><ENTER><ESC><ESC><ESC>"), 0) << c.change;
    const std::string stored = Get("P1.DAT", Key(41));
    EXPECT_EQ(Text(stored, 265, 30), c.title ? c.title : before) << c.change;
    EXPECT_EQ(stored.substr(0, 2), Get("P1.DAT", Key(42)).substr(0, 2)) << c.change;
    EXPECT_NE(ReadFile(Out()).find(c.shown), std::string::npos) << c.change << ReadFile(Out());
    EXPECT_EQ(ReadFile(Sys() + "/MODE.TXT"), "600\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / ("ov-" + std::to_string(getuid()))));
  }
  unsetenv("TMPDIR");
}

// The DOS step runs its stored command; one longer than the interpreter takes is refused
// with a message, never cut.
TEST_F(ContactsTest, TheDosStepRunsItsCommand) {
  const struct {
    std::string command;
    const char* ran;  // STEP.TXT afterwards
    bool refused;
  } cases[] = {
      {"echo step >STEP.TXT", "step\n", false},
      {"echo " + std::string(120, 'x') + " >STEP.TXT", "", true},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(Sys());
    ASSERT_EQ(MakeDemo(Sys()), 0);
    // Step 2 of the daily task: DOS, after the contact screen.
    Change("P7.DAT", "DAILY     02",
           [](std::string& record) { record.replace(14 + 16, 10, "DOS       "); });
    InsertStepDetail("DAILY     ", 2, c.command);
    ASSERT_EQ(Ov(std::string("<ESC>") + (c.refused ? "<SNAP><ENTER>" : "")), 0) << c.command;
    EXPECT_EQ(ReadFile(Sys() + "/STEP.TXT"), c.ran) << c.command;
    EXPECT_EQ(ReadFile(Out()).find("longer than 123 characters") != std::string::npos, c.refused)
        << ReadFile(Out());
  }
}

}  // namespace
}  // namespace ov::testing
