// Imports in process on a demo installation (the selection fixture's): import definitions
// written from their text form, input files written into the database directory, and the
// records the import leaves read back.

#ifndef OV_TESTS_IMPORT_IMPORT_FIXTURE_H_
#define OV_TESTS_IMPORT_IMPORT_FIXTURE_H_

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "import/import_step.h"
#include "selection/selection_fixture.h"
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
  static std::string Trim(std::string t) {
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
  }
};

}  // namespace ov::import

#endif  // OV_TESTS_IMPORT_IMPORT_FIXTURE_H_
