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

TEST_F(OvChangeTest, ARefusedChangeChangesNothing) {
  struct Case {
    const char* keys;
    const char* message;
  } cases[] = {
      {"1<ENTER>2<F9><SNAP><ENTER><F10>", "A company with the new number exists already"},
      {"1<ENTER>1<F9><SNAP><ENTER><F10>", "A company with the new number exists already"},
      {"99<ENTER>500<F9><SNAP><ENTER><F10>", "There is no company with the old number"},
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
