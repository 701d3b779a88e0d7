// The demo database ovsetup makes: its files with their keys, the records in them, and how
// they hang together, read back through the engine.

#include "tools/ovsetup/demo_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/coding.h"
#include "platform/recman/engine.h"
#include "records/activity_record.h"
#include "records/code_record.h"
#include "records/company_record.h"
#include "records/contact_record.h"
#include "records/counter_record.h"
#include "records/volume_records.h"
#include "store/record_manager.h"
#include "testing/child_process.h"
#include "testing/programs.h"
#include "testing/temp_dir.h"

namespace ov::setup {
namespace {

using Record = std::vector<Byte>;

// Every record of a file in the order of key `key`.
std::vector<Record> Walk(const std::string& path, int key) {
  std::unique_ptr<recman::File> file;
  EXPECT_EQ(store::EngineFor(path).Open(path, recman::kOpenReadOnly, &file), 0) << path;
  std::vector<Record> records;
  if (file == nullptr) return records;
  std::uint8_t key_buffer[recman::kMaxKeyLength];
  Record data(65535);
  std::uint16_t length = static_cast<std::uint16_t>(data.size());
  for (recman::Status status = file->GetFirst(key, key_buffer, data.data(), &length); status == 0;
       status = file->GetNext(key, key_buffer, data.data(), &length)) {
    records.emplace_back(data.begin(), data.begin() + length);
    length = static_cast<std::uint16_t>(data.size());
  }
  return records;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The key of `record` on `key` of its file: its segments' bytes, upper-cased.
std::string KeyOf(const Record& record, const recman::KeySpec& key) {
  std::string value;
  for (const recman::KeySegment& segment : key.segments) {
    value.append(record.begin() + segment.position,
                 record.begin() + segment.position + segment.length);
  }
  return Upper(value);
}

class DemoDataTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new ov::testing::TempDir;
    ASSERT_EQ(ov::testing::MakeDemo(Sys()), 0) << ov::testing::ReadFile(Sys() + ".setup.err");
  }
  static void TearDownTestSuite() { delete dir_; }
  static std::string Sys() { return *dir_ / "sys"; }
  static std::string Db(const std::string& file) { return Sys() + "/SALES/" + file; }
  static recman::FileSpec SpecOf(const std::string& path) {
    std::unique_ptr<recman::File> file;
    EXPECT_EQ(store::EngineFor(path).Open(path, recman::kOpenReadOnly, &file), 0);
    return file ? file->spec() : recman::FileSpec{};
  }
  static ov::testing::TempDir* dir_;
};

ov::testing::TempDir* DemoDataTest::dir_ = nullptr;

TEST_F(DemoDataTest, CountsAndEveryKeyInOrder) {
  const struct {
    const char* file;
    std::size_t records;  // 0: any number
    std::size_t keys;
  } files[] = {{"P1.DAT", 200, 5}, {"P2.DAT", 40, 2}, {"P3.DAT", 0, 2}, {"P4.DAT", 600, 2},
               {"P5.DAT", 0, 2},   {"P6.DAT", 0, 1},  {"P7.DAT", 0, 1}, {"CP5.DAT", 0, 2},
               {"CP6.DAT", 0, 1},  {"CP7.DAT", 0, 1}};
  for (const auto& expected : files) {
    SCOPED_TRACE(expected.file);
    const recman::FileSpec spec = SpecOf(Db(expected.file));
    ASSERT_EQ(spec.keys.size(), expected.keys);
    for (std::size_t key = 0; key < spec.keys.size(); ++key) {
      const std::vector<Record> records = Walk(Db(expected.file), static_cast<int>(key));
      if (expected.records != 0) {
        EXPECT_EQ(records.size(), expected.records) << "key " << key;
      }
      for (std::size_t i = 1; i < records.size(); ++i) {
        ASSERT_LE(KeyOf(records[i - 1], spec.keys[key]), KeyOf(records[i], spec.keys[key]))
            << "key " << key << ", record " << i;
      }
    }
  }
  // The key table names P1.DAT's company-number key, and that key is on the company number.
  const std::vector<Record> volume = Walk(Sys() + "/VOLUME.SYS", 0);
  const auto key_table = std::find_if(volume.begin(), volume.end(), [](const Record& r) {
    return layout::GetText(r, records::kVolumeKey) == "35SALES     ";
  });
  ASSERT_NE(key_table, volume.end());
  const int company_key = layout::GetWord(*key_table, records::KeyTableField("company key"));
  const recman::FileSpec contacts = SpecOf(Db("P1.DAT"));
  ASSERT_LT(company_key, static_cast<int>(contacts.keys.size()));
  EXPECT_EQ(contacts.keys[company_key].segments[0].position,
            records::contact::kCompanyNumber.offset);
  EXPECT_EQ(contacts.keys[2].segments[0].position, records::contact::kLastName.offset);
}

TEST_F(DemoDataTest, RecordsHangTogether) {
  const auto& cf = records::kContactFields;
  const auto& af = records::kActivityFields;
  std::set<std::string> companies;
  for (const Record& company : Walk(Db("P2.DAT"), 0)) {
    companies.insert(layout::GetText(company, records::company::kNumber));
  }
  std::map<std::string, Record> contacts;
  std::set<std::string> states, countries, contact_companies;
  for (const Record& contact : Walk(Db("P1.DAT"), 0)) {
    const std::string company = layout::GetText(contact, layout::Named(cf, "company number"));
    EXPECT_TRUE(companies.contains(company)) << company;
    contact_companies.insert(company);
    states.insert(layout::GetText(contact, layout::Named(kDemoAddressFields, "state")));
    countries.insert(layout::GetText(contact, layout::Named(cf, "country code")));
    EXPECT_NE(layout::GetText(contact, layout::Named(cf, "last name")), "");
    contacts[layout::GetText(contact, layout::Named(cf, "record number"))] = contact;
    // A phone field keeps the ten digits it shows as (AAA) EEE-NNNN, then blanks.
    const std::string phone = layout::GetText(contact, layout::Named(cf, "company phone"));
    EXPECT_EQ(phone.find_first_not_of("0123456789"), 10u) << phone;
    EXPECT_EQ(phone.find_first_not_of(' ', 10), std::string::npos) << phone;
  }
  EXPECT_EQ(contact_companies.size(), companies.size());  // every company has contacts
  EXPECT_GE(states.size(), 5u);
  EXPECT_EQ(countries, (std::set<std::string>{"CN", "US"}));

  // Each contact's activity dates and its open follow-up are those of its activities.
  std::map<std::string, std::vector<records::ActivityWorkingForm>> activities;
  for (const Record& stored : Walk(Db("P4.DAT"), 0)) {
    const records::ActivityWorkingForm activity = records::FromStoredForm(stored);
    const std::string contact = layout::GetText(activity, layout::Named(af, "contact number"));
    ASSERT_TRUE(contacts.contains(contact)) << contact;
    EXPECT_EQ(layout::GetText(activity, layout::Named(af, "company number")),
              layout::GetText(contacts[contact], layout::Named(cf, "company number")));
    EXPECT_NE(records::CommentLine(activity, 0).find_first_not_of(' '), std::string::npos);
    activities[contact].push_back(activity);
  }
  for (const auto& [number, contact] : contacts) {
    const auto& list = activities[number];
    ASSERT_EQ(list.size(), 3u) << number;
    EXPECT_EQ(layout::GetText(contact, layout::Named(cf, "earliest activity date")),
              layout::GetText(list.front(), layout::Named(af, "activity date")));
    EXPECT_EQ(layout::GetText(contact, layout::Named(cf, "latest activity date")),
              layout::GetText(list.back(), layout::Named(af, "activity date")));
    EXPECT_EQ(layout::GetText(contact, layout::Named(cf, "follow-up date")),
              layout::GetText(list.back(), layout::Named(af, "follow-up date")));
    EXPECT_EQ(layout::GetText(list.back(), layout::Named(af, "completed on")), "        ");
  }

  // The counter hands out the number after the last company and contact.
  for (const Record& record : Walk(Sys() + "/VOLUME.SYS", 0)) {
    if (layout::GetText(record, records::kVolumeKey) != "06SALES     ") continue;
    EXPECT_EQ(layout::GetLong(record, layout::Named(records::kCounterFields, "counter")), 240u);
  }
}

// Expected revenue, probability and rating are where the dictionary puts them, follow the
// sales stage and spread like a real pipeline.
TEST_F(DemoDataTest, ProspectsFollowTheSalesStage) {
  const auto& own = kDemoContactFields;
  std::set<double> revenues;
  std::set<int> ratings;
  std::map<std::string, std::set<double>> by_stage;
  for (const Record& contact : Walk(Db("P1.DAT"), 0)) {
    const std::string stage =
        layout::GetText(contact, layout::Named(own, "sales stage")).substr(0, 2);
    const double revenue = layout::GetDouble(contact, layout::Named(own, "expected revenue"));
    const double probability = layout::GetDouble(contact, layout::Named(own, "probability"));
    const int rating = layout::GetByte(contact, layout::Named(own, "rating"));
    EXPECT_GE(revenue, 2500.0) << stage;
    EXPECT_LE(revenue, 100000.0) << stage;
    EXPECT_GE(probability, 0.0) << stage;
    EXPECT_LE(probability, 100.0) << stage;
    EXPECT_GE(rating, 1) << stage;
    EXPECT_LE(rating, 5) << stage;
    revenues.insert(revenue);
    ratings.insert(rating);
    by_stage[stage].insert(probability);
  }
  EXPECT_EQ(by_stage["WN"], std::set<double>{100.0});
  EXPECT_EQ(by_stage["LS"], std::set<double>{0.0});
  ASSERT_FALSE(by_stage["LD"].empty());
  ASSERT_FALSE(by_stage["NG"].empty());
  EXPECT_LT(*by_stage["LD"].rbegin(), *by_stage["NG"].begin());  // later stages are likelier
  EXPECT_GT(by_stage["PR"].size(), 3u);
  EXPECT_GT(revenues.size(), 20u);
  EXPECT_EQ(ratings.size(), 5u);
}

TEST_F(DemoDataTest, CodeTablesHoldWhatTheRecordsUse) {
  std::set<std::string> codes;
  for (const Record& code : Walk(Db("P3.DAT"), 0)) {
    codes.insert(layout::GetText(code, layout::Named(records::kCodeFields, "key")));
  }
  const auto& cf = records::kContactFields;
  std::set<std::string> owners;
  for (const Record& contact : Walk(Db("P1.DAT"), 0)) {
    owners.insert(records::CodeKey('2', layout::GetText(contact, layout::Named(cf, "owner code"))));
    for (const auto& [kind, field] :
         {std::pair{'2', layout::Named(cf, "owner code")},
          std::pair{'0', layout::Named(cf, "latest activity code")},
          std::pair{'1', layout::Named(cf, "follow-up code")},
          std::pair{'3', layout::Named(kDemoAddressFields, "state")},
          std::pair{'6', layout::Named(cf, "country code")},
          std::pair{'S', layout::Named(kDemoContactFields, "source")},
          std::pair{'I', layout::Named(kDemoContactFields, "industry")},
          std::pair{'G', layout::Named(kDemoContactFields, "sales stage")}}) {
      // The key a lookup of the field's value builds.
      const std::string key = records::CodeKey(kind, layout::GetText(contact, field));
      EXPECT_TRUE(codes.contains(key)) << key;
    }
  }
  // And the other way: the account reps are the people who own the contacts.
  for (const std::string& code : codes) {
    if (code[0] == '2') {
      EXPECT_TRUE(owners.contains(code)) << code;
    }
  }
}

// The same count makes the same records; another count makes that many, sound on every key.
TEST(GeneratedDataTest, SeededAndInProportion) {
  ov::testing::TempDir dir;
  const std::string first = dir / "first", second = dir / "second";
  ASSERT_EQ(ov::testing::RunProgram({ov::testing::OvSetupPath(), "--generate", "500", first},
                                    {"/", {}, first + ".out"}),
            0)
      << ov::testing::ReadFile(first + ".out.err");
  ASSERT_EQ(ov::testing::RunProgram({ov::testing::OvSetupPath(), "--generate", "500", second},
                                    {"/", {}, second + ".out"}),
            0);
  for (const auto& [file, count] :
       {std::pair{"P1.DAT", 500u}, std::pair{"P2.DAT", 100u}, std::pair{"P4.DAT", 1500u}}) {
    const std::vector<Record> records = Walk(first + "/SALES/" + file, 0);
    EXPECT_EQ(records.size(), count) << file;
    EXPECT_EQ(records, Walk(second + "/SALES/" + file, 0)) << file;
    const std::string check = first + ".check";
    EXPECT_EQ(ov::testing::RunProgram(
                  {ov::testing::OvFilePath(), "check", first + "/SALES/" + file}, {"/", {}, check}),
              0)
        << ov::testing::ReadFile(check);
  }
}

}  // namespace
}  // namespace ov::setup
