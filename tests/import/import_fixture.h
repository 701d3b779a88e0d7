// Imports in process on a demo installation (the selection fixture's): import definitions
// written from their text form, input files written into the database directory, and the
// records the import leaves read back.

#ifndef OV_TESTS_IMPORT_IMPORT_FIXTURE_H_
#define OV_TESTS_IMPORT_IMPORT_FIXTURE_H_

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "import/import_step.h"
#include "records/activity_record.h"
#include "selection/selection_fixture.h"
#include "session/session.h"
#include "testing/programs.h"
#include "tools/ovsetup/import_definitions.h"

namespace ov::import {

// Contact offsets and field numbers of the demo dictionary (data/dictionary/DDB.txt).
constexpr int kCompanyName = 12, kCity = 132, kState = 152, kZip = 154, kPhone = 164;
constexpr int kPrefix = 189, kFirst = 199, kLast = 215, kSalutation = 235, kTitle = 265;
constexpr int kCompanyNumber = 396, kUsesCompany = 395, kImportDate = 365, kEmail = 406;
constexpr int kNotes = 518, kExpectedRevenue = 455, kCountry = 363, kBestCallTime = 474;
constexpr int kNumberField = 21, kCompanyField = 22, kZipField = 28, kPhoneField = 29,
              kFirstField = 31, kLastField = 33, kTitleField = 35, kEmailField = 51,
              kRevenueField = 55, kTimeField = 59, kNotesField = 61;

class ImportTest : public selection::SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    TheSession().database_name = "SALES     ";
  }
  // Writes the import definitions of the text form into the demo's P5.DAT and P6.DAT.
  void DefineImports(const std::string& text) {
    setup::ImportRecords records;
    ASSERT_EQ(setup::ParseImportDefinitions(text, &records), "");
    for (const auto& [name, list] : {std::pair{"SALES\\P5.DAT", &records.headers},
                                     std::pair{"SALES\\P6.DAT", &records.details}}) {
      std::string path = name;
      store::Handle h = 0;
      ASSERT_EQ(store::OpenFile(path, store::kOpenNormal, &h), 0);
      for (const auto& [key, record] : *list) ASSERT_EQ(store::WriteRecord(h, key, record), 0);
      ASSERT_EQ(store::CloseFile(h), 0);
    }
  }
  // Writes a file into the database directory.
  static void WriteInput(const std::string& name, const std::string& text) {
    std::ofstream("SALES/" + name, std::ios::binary) << text;
  }
  ImportOutcome Import(const std::string& name, bool preview = false) {
    ImportRequest request;
    request.name = name;
    request.contacts = &contacts_;
    request.preview = preview;
    ImportOutcome outcome = RunImport(request);
    (void)store::CloseAll();
    (void)store::Initialise();
    return outcome;
  }
  // The contacts by the text at `offset` (trimmed), e.g. by last name.
  std::map<std::string, selection::Contact> ByText(int offset, int width) {
    std::map<std::string, selection::Contact> all;
    for (const selection::Contact& c : Contacts()) {
      std::string key = c.Text(offset, width);
      key.erase(key.find_last_not_of(' ') + 1);
      all[key] = c;
    }
    return all;
  }
  // Characters of the code record with key `code` (blank-padded); "" when there is none.
  static std::string CodeText(std::string code, int offset, int width) {
    code.resize(10, ' ');
    std::string path = "SALES\\P3.DAT";
    store::Handle p3 = 0;
    EXPECT_EQ(store::OpenFile(path, store::kOpenReadOnly, &p3), 0);
    std::vector<Byte> r(1024, 0);
    const store::Status s = store::ReadRecord(p3, code, r);
    (void)store::CloseFile(p3);
    return s == 0 ? std::string(r.begin() + offset, r.begin() + offset + width) : "";
  }
  // What ovfile dumps of the database's P1.DAT to P4.DAT, the files closed first.
  static std::string DumpDatabase() {
    (void)store::CloseAll();
    std::string all;
    for (const char* file : {"P1.DAT", "P2.DAT", "P3.DAT", "P4.DAT"}) {
      (void)ov::testing::RunProgram(
          {ov::testing::OvFilePath(), "dump", std::string("SALES/") + file}, {"", {}, "dump.out"});
      all += ReadAll("dump.out");
    }
    (void)store::Initialise();
    return all;
  }
  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::string Trim(std::string t) {
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
  }
};

}  // namespace ov::import

#endif  // OV_TESTS_IMPORT_IMPORT_FIXTURE_H_
