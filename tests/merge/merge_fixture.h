// A fixture for the merge tests: one demo installation for the suite, the current directory
// its system directory, DDB.SYS and P3.DAT open, the extended contact dictionary loaded, and
// a contact whose fields the tests set by field number.

#ifndef OV_TESTS_MERGE_MERGE_FIXTURE_H_
#define OV_TESTS_MERGE_MERGE_FIXTURE_H_

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "dictionary/field_pointers.h"
#include "merge/field_values.h"
#include "records/contact_record.h"
#include "records/field_dictionary.h"
#include "session/session.h"
#include "store/record_manager.h"
#include "testing/programs.h"
#include "testing/temp_dir.h"
#include "ui/screen_fixture.h"

namespace ov::merge {

class MergeTest : public ui::ScreenTest {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testing::TempDir;
    const std::string sys = *dir_ / "demo";
    ASSERT_EQ(testing::MakeDemo(sys), 0);
    ASSERT_EQ(chdir(sys.c_str()), 0);
    Session& s = TheSession();
    s.database_dir = "SALES";
    s.country_code = "  ";
    s.user_id = "NNN";
    ASSERT_EQ(store::Initialise(), 0);
    ASSERT_TRUE(records::LoadDictionary(records::kContactDictionaryFile, &dictionary_));
    std::string ddb = "SALES\\DDB.SYS", p3 = "SALES\\P3.DAT";
    ASSERT_EQ(store::OpenFile(ddb, store::kOpenReadOnly, &ddb_), 0);
    ASSERT_EQ(store::OpenFile(p3, store::kOpenReadOnly, &p3_), 0);
  }
  static void TearDownTestSuite() {
    (void)store::CloseAll();
    delete dir_;
  }
  void SetUp() override {
    ScreenTest::SetUp();
    contact_ = std::make_unique<records::ContactRecord>();
    EncodeFixed16(ByteSpan(*contact_), 1024);
    values_ = std::make_unique<MergeValues>(dictionary_, ddb_, p3_);
    values_->SetContact(*contact_);
  }

  // Sets field `n` of the contact to these bytes (blank-padded to its width).
  void Set(int n, std::string_view bytes) {
    ByteSpan field = dictionary::BuildFieldPointers(dictionary_, *contact_, {})[n];
    std::fill(field.begin(), field.end(), ' ');
    std::memcpy(field.data(), bytes.data(), std::min(bytes.size(), field.size()));
  }
  void SetBinary(int n, std::string_view bytes) {
    ByteSpan field = dictionary::BuildFieldPointers(dictionary_, *contact_, {})[n];
    std::fill(field.begin(), field.end(), 0);
    std::memcpy(field.data(), bytes.data(), std::min(bytes.size(), field.size()));
  }
  void SetNumber(int n, double value) {
    layout::PutDouble(dictionary::BuildFieldPointers(dictionary_, *contact_, {})[n],
                      {"v", 0, 8, layout::Kind::kDouble}, value);
  }

  static inline testing::TempDir* dir_ = nullptr;
  static inline records::DictionaryBlock dictionary_{};
  static inline store::Handle ddb_ = 0, p3_ = 0;
  std::unique_ptr<records::ContactRecord> contact_;
  std::unique_ptr<MergeValues> values_;
};

// Field numbers of the demo's contact dictionary.
enum DemoField {
  kCompany = 22,
  kAddress1 = 23,
  kAddress2 = 24,
  kCity = 26,
  kState = 27,
  kZip = 28,
  kPhone = 29,
  kPrefix = 30,
  kFirst = 31,
  kMiddle = 32,
  kLast = 33,
  kTitle = 35,
  kNextLetterDay = 43,
  kRep = 41,
  kCountry = 50,
  kExpected = 55,
  kProbability = 56,
  kRating = 57,
  kEmployees = 58,
  kCallTime = 59,
  kSuffix = 64,
};

}  // namespace ov::merge

#endif  // OV_TESTS_MERGE_MERGE_FIXTURE_H_
