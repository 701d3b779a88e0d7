// A fixture for dictionary tests: the forms fixture (scratch system directory, real messages,
// scripted keys) with DDB.SYS and DCB.SYS made from a list of entries, and CodedFieldRecords.

#ifndef OV_TESTS_CONTACTS_DICTIONARY_FIXTURE_H_
#define OV_TESTS_CONTACTS_DICTIONARY_FIXTURE_H_

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <string>
#include <vector>

#include "dictionary/coded_field_record.h"
#include "forms/forms_fixture.h"
#include "records/field_dictionary.h"
#include "session/session.h"
#include "store/record_manager.h"

namespace ov::dictionary {

using layout::Named;
using records::kFieldDictionaryLayout;
using records::kFieldEntryLayout;

struct Entry {
  std::string name;
  int type = 0;
  int length = 10;
  int decimals = 0;
  int position = 0;
};

class DictionaryTest : public forms::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    TheSession().database_dir = "";
    unsetenv("EUROPHON");
  }
  void TearDown() override {
    unsetenv("EUROPHON");
    FormsTest::TearDown();
  }

  // The stored FieldDictionary of these entries.
  static records::DictionaryBlock Stored(const char* key, const std::vector<Entry>& entries) {
    records::DictionaryBlock block{};
    layout::PutWord(block, Named(kFieldDictionaryLayout, "length"), records::kDictionarySize);
    layout::PutText(block, Named(kFieldDictionaryLayout, "key"), key);
    layout::PutWord(block, Named(kFieldDictionaryLayout, "entry count"),
                    static_cast<std::uint16_t>(entries.size()));
    for (std::size_t k = 0; k < entries.size(); ++k) {
      ByteSpan entry = layout::Bytes(ByteSpan(block), Named(kFieldDictionaryLayout, "entries"), k);
      const Entry& e = entries[k];
      layout::PutText(entry, Named(kFieldEntryLayout, "name"), e.name);
      layout::PutByte(entry, Named(kFieldEntryLayout, "type"), e.type);
      layout::PutByte(entry, Named(kFieldEntryLayout, "length"), e.length);
      layout::PutByte(entry, Named(kFieldEntryLayout, "decimals"), e.decimals);
      layout::PutWord(entry, Named(kFieldEntryLayout, "position"), e.position);
    }
    return block;
  }

  // Makes the dictionary file `file` (DDB.SYS or DCB.SYS) holding the FieldDictionary of
  // these entries under `key`.
  static void MakeDictionary(const char* file, const char* key, const std::vector<Entry>& entries) {
    ASSERT_EQ(store::CreateFile(file, 16, records::kDictionarySize, 18), 0);
    Write(file, key, Stored(key, entries));
  }

  // Adds the CodedFieldRecord of `field_name` to `file`.
  static void MakeCoded(const char* file, const std::string& field_name, char mark,
                        const std::string& prefix) {
    std::array<Byte, kCodedFieldRecordSize> record{};
    const std::string key = CodedFieldKey(field_name);
    layout::PutWord(record, Named(kCodedFieldLayout, "envelope"), kCodedFieldRecordSize);
    layout::PutText(record, Named(kCodedFieldLayout, "key"), key);
    layout::PutByte(record, Named(kCodedFieldLayout, "mark"), static_cast<Byte>(mark));
    layout::PutByte(record, Named(kCodedFieldLayout, "code width"), 3);
    layout::PutText(record, Named(kCodedFieldLayout, "code file"), "P3.DAT");
    layout::PutText(record, Named(kCodedFieldLayout, "key prefix"), prefix);
    Write(file, key, record);
  }

  static void Write(std::string file, const std::string& key, std::span<const Byte> record) {
    store::Handle handle = 0;
    ASSERT_EQ(store::OpenFile(file, store::kOpenNormal, &handle), 0);
    ASSERT_EQ(store::WriteRecord(handle, key, record), 0);
    ASSERT_EQ(store::CloseFile(handle), 0);
  }
};

}  // namespace ov::dictionary

#endif  // OV_TESTS_CONTACTS_DICTIONARY_FIXTURE_H_
