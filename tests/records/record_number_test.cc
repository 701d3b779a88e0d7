// Record numbers: normalising what was typed, and allocating new numbers under the counter
// lock, in one process and in two at once.

#include "records/record_number.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <set>

#include "platform/console/console.h"
#include "records_fixture.h"
#include "testing/child_process.h"

namespace ov::records {
namespace {

std::string Normalise(std::string typed) {
  typed.resize(10, ' ');
  std::array<Byte, 10> number;
  std::copy(typed.begin(), typed.end(), number.begin());
  NormaliseRecordNumber(number);
  return std::string(number.begin(), number.end());
}

TEST(NormaliseTest, ByTheJustificationVariables) {
  struct Case {
    const char* variable;  // "" for neither
    std::string typed;
    std::string expected;
  } cases[] = {
      {"", "AB12", "AB      12"},
      {"", "123", "       123"},
      {"", "  A B 1 2", "AB      12"},
      {"", "12AB", "      12AB"},
      {"", "ab-_1.x", "ab-_   1.x"},
      {"", "ABCDEFGHIJ", "ABCDEFGHIJ"},
      {"", "", "          "},
      {"",
       "A\x01"
       "5",
       "A        5"},
      {"",
       std::string("12\0"
                   "34",
                   5),
       "        12"},
      {"LEFTJUST", "12", "        12"},
      {"LEFTJUST", " 1 2", "        12"},
      {"LEFTJUST", "A12", "A12       "},
      {"LEFTJUST", "  A 12", "A12       "},
      {"RIGHTJUST", "A12", "       A12"},
      {"RIGHTJUST", "AB 12", "      AB12"},
      {"RIGHTJUST", "12", "        12"},
  };
  for (const Case& c : cases) {
    if (*c.variable != '\0') setenv(c.variable, "", 1);
    EXPECT_EQ(Normalise(c.typed), c.expected) << c.variable << " [" << c.typed << "]";
    if (*c.variable != '\0') unsetenv(c.variable);
  }
}

TEST(NormaliseTest, ShowsTheResultWhereAsked) {
  console::Video() = console::CellGrid();
  std::array<Byte, 10> number;
  std::memcpy(number.data(), "AB12      ", 10);
  NormaliseRecordNumber(number, 7, 20);
  EXPECT_EQ(console::Video().RowText(7).substr(20, 10), "AB      12");
}

class AllocateTest : public RecordsTest {
 protected:
  AllocateTest() { companies_ = Open("P2.DAT", 10, 1000, 406); }

  // Allocates into a record whose number field was typed as `typed`; the number or the
  // status.
  std::string Allocate(const std::string& typed, bool show = false) {
    ContactRecord contact{};
    PutText(ByteSpan(contact).subspan(2, 10), typed);
    const store::Status status =
        AllocateRecordNumber(contact, volume_, {contacts_, companies_}, show);
    if (status != 0) return "status " + std::to_string(status);
    return std::string(contact.begin() + 2, contact.begin() + 12);
  }

  // Writes a company with this record number into P2.DAT.
  void AddCompany(const std::string& number) {
    ContactRecord company{};
    EncodeFixed16(ByteSpan(company), kContactFixedEnd);
    PutText(ByteSpan(company).subspan(2, 10), number);
    ASSERT_EQ(store::WriteRecord(companies_, number, company), 0);
  }

  // Sets the counter back to `last`, as ovcounter may.
  void SetCounter(std::int32_t last) {
    CounterRecord counter{};
    EncodeFixed16(ByteSpan(counter), kCounterRecordSize);
    PutText(ByteSpan(counter).subspan(2, 12), "06     SALES");
    EncodeFixed32(ByteSpan(counter).subspan(14), static_cast<std::uint32_t>(last));
    ASSERT_EQ(store::WriteRecord(volume_, "06     SALES", counter), 0);
  }

  store::Handle companies_ = 0;
};

TEST_F(AllocateTest, FirstNumbersWithAndWithoutAPrefix) {
  EXPECT_EQ(Counter(), "status 4");
  EXPECT_EQ(Allocate(""), "         1");
  EXPECT_EQ(Counter(), "38 1");
  EXPECT_EQ(Allocate("AB"), "AB       2");
  EXPECT_EQ(Allocate("AB12"), "AB       3");  // the prefix ends at the first non-letter
  EXPECT_EQ(Allocate("x_y 7"), "x_y      4");
  EXPECT_EQ(Allocate("  AB"), "         5");  // a blank first: no prefix
  EXPECT_EQ(Counter(), "38 5");
}

TEST_F(AllocateTest, APrefixTypedIntoANewDatabase) { EXPECT_EQ(Allocate("AB"), "AB       1"); }

// Contacts and companies take their numbers from one counter: a number either file holds is
// skipped, also after the counter was set back below them.
TEST_F(AllocateTest, NumbersEitherFileHoldsAreSkipped) {
  AddContact("         1");
  AddContact("         2");
  AddCompany("         3");
  AddContact("         5");
  EXPECT_EQ(Allocate(""), "         4");
  EXPECT_EQ(Allocate(""), "         6");
  EXPECT_EQ(Counter(), "38 6");
  SetCounter(0);
  EXPECT_EQ(Allocate(""), "         4");
  EXPECT_EQ(Counter(), "38 4");
}

TEST_F(AllocateTest, CandidatesAreNormalisedAndShown) {
  console::Video() = console::CellGrid();
  setenv("LEFTJUST", "1", 1);
  EXPECT_EQ(Allocate("AB", true), "AB1       ");
  unsetenv("LEFTJUST");
  EXPECT_EQ(console::Video().RowText(4).substr(13, 10), "AB1       ");
}

TEST_F(AllocateTest, WithRecordLocksTheCounterIsCreatedAndReleased) {
  TheSession().users = 2;
  EXPECT_EQ(Allocate(""), "         1");
  EXPECT_EQ(Allocate(""), "         2");
  EXPECT_EQ(Counter(), "38 2");
  // The lock is gone: another lock of the record is granted at once.
  EXPECT_EQ(store::LockRecord(volume_, "06     SALES"), 0);
  EXPECT_EQ(store::UnlockRecord(volume_, "06     SALES"), 0);
  TheSession().users = 1;
}

TEST_F(AllocateTest, ACounterWithNoNumberLeftBesideThePrefixStops) {
  CounterRecord counter{};
  EncodeFixed16(ByteSpan(counter), kCounterRecordSize);
  PutText(ByteSpan(counter).subspan(2, 12), "06     SALES");
  EncodeFixed32(ByteSpan(counter).subspan(14), 99999999);
  ASSERT_EQ(store::WriteRecord(volume_, "06     SALES", counter), 0);
  // Nine digits do not fit beside "AB": they would be cut to a number handed out before.
  EXPECT_EQ(Allocate("AB"), "status " + std::to_string(kNoNumberLeft));
  EXPECT_EQ(Counter(), "38 99999999");
  EXPECT_EQ(Allocate(""), " 100000000");
}

TEST_F(AllocateTest, ProcessesAtOnceGetDifferentNumbers) {
  // Each round starts a counter of its own (a database of its own, a prefix of its own), so
  // that every round the processes race to create the counter record, then to step it.
  constexpr int kProcesses = 6, kEach = 3, kRounds = 400;
  std::vector<std::unique_ptr<testing::ChildProcess>> children;
  for (int i = 0; i < kProcesses; ++i) {
    children.push_back(std::make_unique<testing::ChildProcess>(std::vector<std::string>{
        RECORDS_TEST_HELPER, "allocate", dir_.path().string(), std::to_string(kEach)}));
  }
  for (int round = 0; round < kRounds; ++round) {
    const std::string prefix = {static_cast<char>('A' + round / 26),
                                static_cast<char>('A' + round % 26)};
    for (auto& child : children) child->Write("DB" + std::to_string(round) + " " + prefix + "\n");
    std::set<std::string> numbers;
    for (auto& child : children) {
      for (int i = 0; i < kEach; ++i) numbers.insert(child->ReadLine());
      ASSERT_EQ(child->ReadLine(), "status 0") << "round " << round;
    }
    ASSERT_EQ(numbers.size(), static_cast<std::size_t>(kProcesses * kEach)) << "round " << round;
    EXPECT_EQ(*numbers.begin(), "[" + prefix + "       1]");
    EXPECT_EQ(*numbers.rbegin(),
              "[" + prefix + "      " + std::to_string(kProcesses * kEach) + "]");
  }
  // Every child holds the inputs of those started before it: all end once all are closed.
  for (auto& child : children) child->CloseInput();
  for (auto& child : children) EXPECT_EQ(child->Wait(), 0);
  ASSERT_EQ(store::FileStatistics(contacts_), 0);
  EXPECT_EQ(store::RecordCount(contacts_), kRounds * kProcesses * kEach);
}

}  // namespace
}  // namespace ov::records
