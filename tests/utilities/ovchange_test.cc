// ovchange on a demo installation: a company renumbered with its contacts and activities,
// the refusals that change nothing, and changes cut short (killed, or stopped by a record in
// use) that the next run finishes, every record once under the new number.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tasks/screen_wait.h"
#include "testing/child_process.h"
#include "utilities_fixture.h"

namespace ov::testing {
namespace {

constexpr std::size_t kContactCompany = 396;
constexpr std::size_t kActivityCompany = 57;
constexpr std::size_t kNumberWidth = 10;
const std::string kOld = Number(1);
const std::string kNew = Number(500);
const std::string kJournal = "42SALES     ";

struct Files {
  std::vector<std::string> companies, contacts, activities, journal;
  bool operator==(const Files&) const = default;
};

// The records with the company number at `at` changed from kOld to kNew, in sorted order.
std::vector<std::string> Renumbered(std::vector<std::string> records, std::size_t at) {
  for (std::string& r : records) {
    if (r.compare(at, kNumberWidth, kOld) == 0) r.replace(at, kNumberWidth, kNew);
  }
  std::sort(records.begin(), records.end());
  return records;
}

class OvChangeTest : public UtilitiesTest {
 protected:
  Files Read() {
    Files f{All(Data("P2.DAT")), All(Data("P1.DAT")), All(Data("P4.DAT")), {}};
    std::sort(f.companies.begin(), f.companies.end());
    std::sort(f.contacts.begin(), f.contacts.end());
    std::sort(f.activities.begin(), f.activities.end());
    if (std::string j = Get(Sys() + "/VOLUME.SYS", kJournal); !j.empty()) f.journal = {j};
    return f;
  }
  // What the files should hold once company 1 is 500.
  static Files Expected(const Files& before) {
    return {Renumbered(before.companies, 2),
            Renumbered(before.contacts, kContactCompany),
            Renumbered(before.activities, kActivityCompany),
            {}};
  }
  void ExpectChecked() {
    for (const char* file : {"P1.DAT", "P2.DAT", "P4.DAT"}) {
      EXPECT_EQ(RunProgram({OvFilePath(), "check", Data(file)}, {"", {}, *dir_ / "check"}), 0)
          << file << ": " << ReadFile(*dir_ / "check");
    }
  }
  // Company 1 has `contacts` contacts more, each with `per_contact` activities.
  void GrowCompany(int contacts, int per_contact) {
    const std::string contact = First(Data("P1.DAT"), kContactCompany);
    const std::string activity = First(Data("P4.DAT"), kActivityCompany);
    std::unique_ptr<recman::File> p1 = Open(Data("P1.DAT")), p4 = Open(Data("P4.DAT"));
    std::vector<std::uint8_t> key(recman::kMaxKeyLength);
    for (int i = 0; i < contacts; ++i) {
      std::string c = contact;
      c.replace(2, kNumberWidth, Number(10000 + i));
      ASSERT_EQ(p1->Insert(reinterpret_cast<const std::uint8_t*>(c.data()),
                           static_cast<std::uint16_t>(c.size()), 0, key.data()),
                0);
      for (int j = 0; j < per_contact; ++j) {
        std::string a = activity;
        a.replace(2, kNumberWidth, Number(10000 + i));
        a[20] = static_cast<char>('A' + j);
        ASSERT_EQ(p4->Insert(reinterpret_cast<const std::uint8_t*>(a.data()),
                             static_cast<std::uint16_t>(a.size()), 0, key.data()),
                  0);
      }
    }
  }
  // The first record of a file whose company number (at `at`) is kOld.
  std::string First(const std::string& path, std::size_t at) {
    for (const std::string& r : All(path)) {
      if (r.compare(at, kNumberWidth, kOld) == 0) return r;
    }
    ADD_FAILURE() << "no record of company 1 in " << path;
    return std::string(at + kNumberWidth, ' ');
  }
  // ovchange itself on the comm file the last run through ov left.
  std::vector<std::string> Direct() const {
    return {UtilityPath("ovchange"), Sys() + "/OVCOMM.NNN"};
  }
  ChildOptions DirectOptions() const {
    return {Sys(), {"OV_CONSOLE=headless", "OV_SCREEN_DUMP=" + Out()}, *dir_ / "direct"};
  }
};

TEST_F(OvChangeTest, TheCompanyItsContactsAndTheirActivitiesTakeTheNewNumber) {
  // An activity logged while its contact belonged to another company keeps that company.
  std::string moved = First(Data("P4.DAT"), kActivityCompany);
  {
    std::unique_ptr<recman::File> p4 = Open(Data("P4.DAT"));
    std::vector<std::uint8_t> key(recman::kMaxKeyLength, 0), data(65535);
    std::copy(moved.begin() + 2, moved.begin() + 21, key.begin());
    std::uint16_t length = static_cast<std::uint16_t>(data.size());
    ASSERT_EQ(p4->GetEqual(0, key.data(), data.data(), &length), 0);
    moved.replace(kActivityCompany, kNumberWidth, Number(77));
    ASSERT_EQ(p4->Update(reinterpret_cast<const std::uint8_t*>(moved.data()),
                         static_cast<std::uint16_t>(moved.size()), 0, key.data()),
              0);
  }
  const Files before = Read();
  ASSERT_EQ(Run("ovchange", "1<ENTER>500<F9><F10>"), 0);
  const Files after = Read();
  EXPECT_EQ(after, Expected(before));
  EXPECT_NE(std::find(after.activities.begin(), after.activities.end(), moved),
            after.activities.end());
  EXPECT_NE(before.contacts, after.contacts);  // company 1 had contacts
  ExpectChecked();
}

// F7 on the old number finds the company through one of its contacts: a test on a field of
// the dictionary, then the contacts that pass, 17 a page; the letter of one gives its
// company, which F9 then renumbers.
TEST_F(OvChangeTest, F7FindsTheCompanyThroughOneOfItsContacts) {
  const std::string chosen = First(Data("P1.DAT"), kContactCompany);
  struct Step {
    std::string keys, until;  // typed, then the screen waited for
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::size_t contact;  // the contact chosen, by key order
  } cases[] = {
      // Field 21 (the contact number) equal to that of a contact of company 1 (the test and
      // the number fill their fields: the cursor moves on by itself).
      {"a test typed",
       {{"<F7>21<TAB>EQ" + chosen.substr(2, kNumberWidth) + "<F9>", "End of the list"},
        {"A", "Old company number"}},
       0},
      // The field chosen from the list (F: City, the sixth of the first page), any city: the
      // contacts in key order, Q the last of the first page.
      {"a field listed",
       {{"<F7><F7>", "A letter chooses"},
        {"F", "City"},
        {"<F9>", "A letter chooses"},
        {"Q", "Old company number"}},
       16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewDemo();
    ASSERT_EQ(Run("ovchange", "<F10>"), 0);  // the comm file
    const std::vector<std::string> contacts = All(Data("P1.DAT"));
    const std::string contact = c.contact == 0 ? chosen : contacts.at(c.contact);
    const std::string old_number = contact.substr(kContactCompany, kNumberWidth);
    const std::string company = Get(Data("P2.DAT"), old_number);
    ASSERT_NE(company, "");

    // Screens to a file of this run's own: the dumps counted are this program's.
    std::filesystem::remove(*dir_ / "selection");
    ChildProcess child(Direct(),
                       {Sys(), {"OV_CONSOLE=headless", "OV_SCREEN_DUMP="}, *dir_ / "selection"});
    for (const Step& step : c.steps) {
      child.Write(step.keys);
      ASSERT_TRUE(tasks::WaitForScreen(child, step.until))
          << step.keys << (child.Dumps().empty() ? "" : child.Dumps().back());
    }
    if (c.contact != 0) {
      const std::string page = child.Dumps()[child.Dumps().size() - 2];
      EXPECT_NE(page.find("\n Q "), std::string::npos) << page;  // 17 lines, A to Q
      EXPECT_EQ(page.find("\n R "), std::string::npos) << page;
    }
    // The company's name beside the old number; the cursor on the new number.
    EXPECT_NE(child.Dumps().back().find(company.substr(12, 30)), std::string::npos);
    child.Write("500<F9><F10>");
    child.CloseInput();
    ASSERT_EQ(child.Wait(), 0);
    std::string renumbered = company;
    renumbered.replace(2, kNumberWidth, kNew);
    EXPECT_EQ(Get(Data("P2.DAT"), kNew), renumbered);
    EXPECT_EQ(Get(Data("P2.DAT"), old_number), "");
  }
}

TEST_F(OvChangeTest, ARefusedChangeChangesNothing) {
  // A contact's number that no company has: companies and contacts never share a number.
  std::string contact_number;
  for (const std::string& contact : All(Data("P1.DAT"))) {
    contact_number = contact.substr(2, kNumberWidth);
    if (Get(Data("P2.DAT"), contact_number).empty()) break;
  }
  ASSERT_TRUE(Get(Data("P2.DAT"), contact_number).empty());
  struct Case {
    std::string keys;
    const char* message;
  } cases[] = {
      {"1<ENTER>2<F9><SNAP><ENTER><F10>", "A company with the new number exists already"},
      {"1<ENTER>1<F9><SNAP><ENTER><F10>", "A company with the new number exists already"},
      {"99<ENTER>500<F9><SNAP><ENTER><F10>", "There is no company with the old number"},
      {"1<ENTER>" + contact_number + "<F9><SNAP><ENTER><F10>", "A contact has the new number"},
  };
  const Files before = Read();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ASSERT_EQ(Run("ovchange", c.keys), 0);
    EXPECT_NE(ReadFile(Out()).find(c.message), std::string::npos);
    EXPECT_EQ(Read(), before);
  }
}

TEST_F(OvChangeTest, AChangeKilledAnywhereIsFinishedByTheNextRun) {
  GrowCompany(600, 3);                     // more than one bulk group of contacts and of activities
  ASSERT_EQ(Run("ovchange", "<F10>"), 0);  // the comm file
  const std::string base = *dir_ / "base";
  std::filesystem::copy(Sys(), base, std::filesystem::copy_options::recursive);
  const Files before = Read();
  const Files expected = Expected(before);

  // How long a whole run takes, to spread the kills over it.
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(RunProgram(Direct(), DirectOptions(), "1<ENTER>500<F9><F10>"), 0);
  const auto whole = std::chrono::steady_clock::now() - started;
  ASSERT_EQ(Read(), expected);

  std::mt19937 random(std::random_device{}());
  int unchanged = 0, finished = 0, cut_short = 0;
  for (int run = 0; run < 50; ++run) {
    std::filesystem::remove_all(Sys());
    std::filesystem::copy(base, Sys(), std::filesystem::copy_options::recursive);
    const auto delay = std::chrono::microseconds(std::uniform_int_distribution<long>(
        0, std::chrono::duration_cast<std::chrono::microseconds>(whole).count())(random));
    {
      ChildProcess child(Direct(), DirectOptions());
      child.Write("1<ENTER>500<F9><F10>");
      std::this_thread::sleep_for(delay);  // where the kill falls, not a wait for an event
      child.Signal(SIGKILL);
      child.Wait();
    }
    if (!Read().journal.empty()) ++cut_short;
    ASSERT_EQ(RunProgram(Direct(), DirectOptions(), "<F10>"), 0);
    const Files after = Read();
    ASSERT_TRUE(after == before || after == expected)
        << "run " << run << ", killed after " << delay.count() << " us";
    (after == before ? unchanged : finished)++;
  }
  ExpectChecked();
  EXPECT_GT(finished, 0);
  RecordProperty("unchanged", unchanged);
  RecordProperty("finished", finished);
  RecordProperty("cut_short", cut_short);  // killed with the journal open
}

TEST_F(OvChangeTest, AContactInUseStopsTheChangeUntilItIsFree) {
  const Files before = Read();
  const std::string contact = First(Data("P1.DAT"), kContactCompany);
  {
    std::unique_ptr<recman::File> p1 = Open(Data("P1.DAT"));
    std::vector<std::uint8_t> key(recman::kMaxKeyLength, 0), data(65535);
    std::copy(contact.begin() + 2, contact.begin() + 12, key.begin());
    std::uint16_t length = static_cast<std::uint16_t>(data.size());
    ASSERT_EQ(p1->GetEqualLock(0, key.data(), data.data(), &length), 0);

    ASSERT_EQ(Run("ovchange", "1<ENTER>500<F9><SNAP><ENTER><F10>", {"--users", "2"}), 0);
    EXPECT_NE(ReadFile(Out()).find("Contact " + contact.substr(2, 10) + " is in use"),
              std::string::npos)
        << ReadFile(Out());
    const Files stopped = Read();
    EXPECT_EQ(stopped.journal.size(), 1u);
    EXPECT_NE(Get(Data("P2.DAT"), kOld), "");
    EXPECT_NE(Get(Data("P2.DAT"), kNew), "");
  }
  // The lock is gone with its file: the next run finishes the change.
  ASSERT_EQ(Run("ovchange", "<F10>", {"--users", "2"}), 0);
  EXPECT_EQ(Read(), Expected(before));
  ExpectChecked();
}

}  // namespace
}  // namespace ov::testing
