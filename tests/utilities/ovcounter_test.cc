// ovcounter on a demo installation: the counter record it leaves in VOLUME.SYS and
// VOLUME.SAV, and the id prefix it hands back in the comm file.

#include <gtest/gtest.h>

#include <string>

#include "platform/layout.h"
#include "program/comm_file.h"
#include "records/counter_record.h"
#include "testing/child_process.h"
#include "utilities_fixture.h"

namespace ov::testing {
namespace {

// The three fields come from the record's own table at compile time, so Describe holds no offsets
// that could fall out of step with it.
constexpr const layout::Field& kCounter = layout::Named(records::kCounterFields, "counter");
constexpr const layout::Field& kSecond = layout::Named(records::kCounterFields, "second counter");
constexpr const layout::Field& kPrefix = layout::Named(records::kCounterFields, "id prefix");
constexpr std::size_t kCommPrefix = program::CommFileField("id prefix").offset;
// The kind "06", then the database name filled with blanks to ten characters. The array has 13
// elements with its closing NUL, which is why the tests copy only 12 into a key buffer.
constexpr char kCounterKey[] = "06SALES     ";

class OvCounterTest : public UtilitiesTest {
 protected:
  std::string Volume() const { return Sys() + "/VOLUME.SYS"; }
  std::string Comm() const { return Sys() + "/OVCOMM.NNN"; }
  // The comm file's id prefix and the byte after it.
  std::string CommPrefix() const { return ReadFile(Comm()).substr(kCommPrefix, 4); }

  // "counter second 'prefix'" of a counter record.
  static std::string Describe(const std::string& record) {
    // Get returns "" for a missing record, which shows here as "<0 bytes>"; no field is read from
    // a record of the wrong size.
    if (record.size() != records::kCounterRecordSize)
      return "<" + std::to_string(record.size()) + " bytes>";
    const ConstByteSpan bytes(reinterpret_cast<const Byte*>(record.data()), record.size());
    std::string prefix = record.substr(kPrefix.offset, kPrefix.width);
    // A NUL shows as a dot, so a prefix of NULs cannot pass for the three blanks the tests expect.
    for (char& c : prefix) c = c == '\0' ? '.' : c;
    return std::to_string(static_cast<std::int32_t>(layout::GetLong(bytes, kCounter))) + " " +
           std::to_string(static_cast<std::int32_t>(layout::GetLong(bytes, kSecond))) + " '" +
           prefix + "'";
  }
};

// The form takes the next number and the record keeps the one before it: 100 stores 99, while 0
// stays 0 instead of becoming -1. Refused input leaves the form open after F10, so the keys run
// out and the code is 3. Esc ends with 0 and saves nothing.
TEST_F(OvCounterTest, SavesWhatTheFormHoldsAndRefusesWhatIsNotRight) {
  struct Case {
    const char* name;
    // Typing starts in the prefix; one <ENTER> leads to the counter, two to the second counter.
    const char* keys;
    const char* counter;  // the counter record afterwards
    const char* prefix;   // the comm file's prefix afterwards, "" for as it was
    int code;             // 3: the keys ran out on the form
  } cases[] = {
      {"nothing typed", "<F10>", "240 0 '   '", "   \\0", 0},
      {"100 stores 99", "<ENTER>100<F10>", "99 0 '   '", "   \\0", 0},
      {"0 stores 0", "<ENTER>0<F10>", "0 0 '   '", "   \\0", 0},
      {"the second counter", "<ENTER><ENTER>7<F10>", "240 6 '   '", "   \\0", 0},
      {"a prefix of three", "AB_<F10>", "240 0 'AB_'", "AB_\\0", 0},
      {"two letters and a blank", "AB <F10>", "240 0 '   '", "", 3},
      {"a digit in the prefix", "AB1<F10>", "240 0 '   '", "", 3},
      {"a number too large", "<ENTER>2147483648<F10>", "240 0 '   '", "", 3},
      {"the largest number", "<ENTER>2147483647<F10>", "2147483646 0 '   '", "   \\0", 0},
      {"Esc", "ABC<ENTER>100<ESC>", "240 0 '   '", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case may have changed the counter and the comm file, so the next one starts again from
    // 240.
    NewDemo();
    ASSERT_EQ(Run("ovcounter", ""), 3);  // makes the comm file
    const std::string before = CommPrefix();
    EXPECT_EQ(Run("ovcounter", c.keys), c.code);
    EXPECT_EQ(Describe(Get(Volume(), kCounterKey)), c.counter);
    std::string prefix = CommPrefix();
    if (std::string(c.prefix).empty()) {
      EXPECT_EQ(prefix, before);
    } else {
      // A C string would end at a real NUL, so the table spells it as a backslash and a zero.
      // "AB_" and its NUL are compared as five characters, and any other fourth byte fails the
      // comparison.
      if (prefix.back() == '\0') prefix.replace(3, 1, "\\0");
      EXPECT_EQ(prefix, c.prefix);
    }
  }
}

TEST_F(OvCounterTest, ADatabaseWithoutACounterGetsOneAndVolumeSavTheCopy) {
  std::unique_ptr<recman::File> volume = Open(Volume());
  std::vector<std::uint8_t> key(recman::kMaxKeyLength, 0), data(4244, 0);
  std::copy(kCounterKey, kCounterKey + 12, key.begin());
  std::uint16_t length = static_cast<std::uint16_t>(data.size());
  // The read makes the counter the current record, the one Delete then removes.
  ASSERT_EQ(volume->GetEqual(0, key.data(), data.data(), &length), 0);
  ASSERT_EQ(volume->Delete(), 0);
  volume.reset();

  // VOLUME.SAV of the database directory, as a site keeps it.
  recman::FileSpec spec;
  spec.record_length = records::kCounterRecordSize;
  spec.keys = {recman::KeySpec{{recman::KeySegment{2, 12, 0}}}};
  const std::string save = Data("VOLUME.SAV");
  ASSERT_EQ(store::EngineFor(save).Create(save, spec), 0);
  ASSERT_EQ(store::EnterInParameterFile(save, 12, records::kCounterRecordSize,
                                        records::kCounterRecordSize),
            0);

  ASSERT_EQ(Run("ovcounter", "<SNAP><ENTER>5<F10>"), 0);
  const std::string first = ReadFile(Out());
  // Without a record both numbers count from 0, so the form offers 1 for each before anything is
  // typed.
  EXPECT_NE(first.find("Next contact and company number:             1"), std::string::npos)
      << first;
  EXPECT_NE(first.find("Next number of the second counter:           1"), std::string::npos)
      << first;
  EXPECT_EQ(Describe(Get(Volume(), kCounterKey)), "4 0 '   '");
  // Two missing records would compare equal as well, but the check above has already required the
  // one in VOLUME.SYS.
  EXPECT_EQ(Get(save, kCounterKey), Get(Volume(), kCounterKey));
}

TEST_F(OvCounterTest, ACounterInUseEndsTheProgramWithNothingChanged) {
  std::unique_ptr<recman::File> volume = Open(Volume());
  std::vector<std::uint8_t> key(recman::kMaxKeyLength, 0), data(4244, 0);
  std::copy(kCounterKey, kCounterKey + 12, key.begin());
  std::uint16_t length = static_cast<std::uint16_t>(data.size());
  // The lock lasts as long as `volume`, which stays open until the test ends, so the whole run
  // meets it.
  ASSERT_EQ(volume->GetEqualLock(0, key.data(), data.data(), &length), 0);

  ASSERT_EQ(Run("ovcounter", "ABC<F10>", {"--users", "2"}), 0);
  EXPECT_NE(ReadFile(Out()).find("Record is currently in use?"), std::string::npos);
  // Get reads through a second handle without asking for a lock, while the first still holds its
  // own.
  EXPECT_EQ(Describe(Get(Volume(), kCounterKey)), "240 0 '   '");
}

}  // namespace
}  // namespace ov::testing
