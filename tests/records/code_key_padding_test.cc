// Code keys padded with zero bytes, as code files made before hold them, padded with blanks.

#include "records/code_key_padding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/records_fixture.h"

namespace ov::records {
namespace {

constexpr int kRecordLength = 40;

class CodeKeyPaddingTest : public RecordsTest {
 protected:
  CodeKeyPaddingTest() { codes_ = Open("P3.DAT", 10, kRecordLength, kRecordLength); }

  // A code record whose key is `key` to its 10 bytes.
  void Add(const std::string& key, const std::string& description) {
    std::vector<Byte> record(kRecordLength, 0);
    EncodeFixed16(ByteSpan(record), kRecordLength);
    std::copy(key.begin(), key.end(), record.begin() + 2);
    PutText(ByteSpan(record).subspan(12, 20), description);
    ASSERT_EQ(store::WriteRecord(codes_, key, record), 0) << key;
  }

  // The keys in key order, zero bytes shown as ".", each with its description.
  std::string Keys() {
    std::string keys;
    EXPECT_EQ(store::Start(codes_, 0, ""), store::kKeyNotFound);
    std::vector<Byte> record(kRecordLength, 0);
    while (store::ReadNext(codes_, record) == 0) {
      std::string key(record.begin() + 2, record.begin() + 12);
      for (char& c : key) c = c == '\0' ? '.' : c;
      keys += key + " " + GetText(ConstByteSpan(record).subspan(12, 20));
      keys.erase(keys.find_last_not_of(' ') + 1);
      keys += "|";
    }
    return keys;
  }

  store::Handle codes_ = 0;
};

TEST_F(CodeKeyPaddingTest, ZeroBytesBecomeBlanks) {
  Add(std::string("3CA\0\0\0\0\0\0\0", 10), "California");
  Add(std::string("GLD\0\0\0\0\0\0\0", 10), "Lead");
  Add("0CAL      ", "Phone call");
  // Both forms of one code: the blank-padded one is the one found, the other is kept.
  Add(std::string("GWN\0\0\0\0\0\0\0", 10), "Old");
  Add("GWN       ", "Won");
  const std::string padded =
      "0CAL       Phone call|3CA        California|GLD        Lead|GWN....... Old|"
      "GWN        Won|";

  // A user who may only read leaves the file as it is.
  ASSERT_EQ(store::CloseFile(codes_), 0);
  std::string path = "C:\\DATA\\P3.DAT";
  ASSERT_EQ(store::OpenFile(path, store::kOpenReadOnly, &codes_), 0);
  EXPECT_EQ(PadCodeKeys(codes_), store::kReadOnly);
  EXPECT_NE(Keys(), padded);
  ASSERT_EQ(store::CloseFile(codes_), 0);

  path = "C:\\DATA\\P3.DAT";
  ASSERT_EQ(store::OpenFile(path, store::kOpenNormal, &codes_), 0);
  EXPECT_EQ(PadCodeKeys(codes_), 0);
  EXPECT_EQ(Keys(), padded);
  EXPECT_EQ(PadCodeKeys(codes_), 0);  // again: nothing more to do
  EXPECT_EQ(Keys(), padded);
  EXPECT_EQ(store::ReadRecord(codes_, "GLD       ", {}), 0);
}

}  // namespace
}  // namespace ov::records
