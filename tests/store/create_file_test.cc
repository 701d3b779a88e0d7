// Creating files: page sizes, key descriptions, sort files and BTPARMS.SYS entries.

#include <filesystem>
#include <memory>

#include "platform/recman/engine.h"
#include "store/record_manager.h"
#include "store_fixture.h"

namespace ov::store {
namespace {

// What the engine keeps of a file: "page P record R key at POS length L flags F" of key 0.
std::string Describe(const std::string& host_path) {
  std::unique_ptr<recman::File> file;
  Status status = recman::SqliteEngine().Open(host_path, recman::kOpenReadOnly, &file);
  if (status != 0) return "open " + std::to_string(status);
  std::array<Byte, recman::File::kStatSize> stat{};
  if (file->Stat(stat.data()) != 0) return "stat failed";
  ConstByteSpan s(stat);
  return "page " + std::to_string(DecodeFixed16(s.subspan(2))) + " record " +
         std::to_string(DecodeFixed16(s)) + " key at " +
         std::to_string(DecodeFixed16(s.subspan(16))) + " length " +
         std::to_string(DecodeFixed16(s.subspan(18))) + " flags " +
         std::to_string(DecodeFixed16(s.subspan(20)) & 0x27) +
         (DecodeFixed16(s.subspan(10)) & 1 ? " variable" : "");
}

TEST_F(StoreTest, PageSizes) {
  struct Case {
    std::string name;
    int key_length, record_length, fixed_length;
    std::string expected;
  } cases[] = {
      // Sort file: 25-byte entries, key at byte 4 (position 5); waste 3 at 3584.
      {"SORT.SRT", 20, 0, 0, "page 3584 record 25 key at 5 length 20 flags 32"},
      {"F300.DAT", 10, 300, 300, "page 1536 record 300 key at 3 length 10 flags 32"},  // waste 30
      {"F100.DAT", 10, 100, 100, "page 512 record 100 key at 3 length 10 flags 32"},   // waste 6
      {"P1.DAT", 10, 100, 100, "page 1024 record 100 key at 3 length 10 flags 32"},
      {"P2.DAT", 10, 100, 100, "page 1024 record 100 key at 3 length 10 flags 32"},
      {"F512.DAT", 10, 512, 512, "page 512 record 512 key at 3 length 10 flags 32"},  // all tie
      // 8 keys per page: 1536 / 200 < 8 until 2048.
      {"K200.DAT", 200, 300, 300, "page 2048 record 300 key at 3 length 200 flags 32"},
      // The engine wants room for 8 entries of 263 bytes: 29 at 2048, then 2560.
      {"K255.DAT", 255, 300, 300, "page 2560 record 300 key at 3 length 255 flags 32"},
      // Variable length: fixed part + 4; a record larger than the page takes one step more.
      {"VAR.DAT", 10, 2000, 96, "page 1024 record 100 key at 3 length 10 flags 32 variable"},
      // Dictionaries, codes and parameters collate as plain text.
      {"DDB.SYS", 10, 100, 100, "page 512 record 100 key at 3 length 10 flags 0"},
      {"CODES.SYS", 10, 100, 100, "page 512 record 100 key at 3 length 10 flags 0"},
      {"PARM.SYS", 10, 100, 100, "page 512 record 100 key at 3 length 10 flags 0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CreateFile("C:\\DATA\\" + c.name, c.key_length, c.record_length, c.fixed_length), 0)
        << c.name;
    EXPECT_EQ(Describe(Host(c.name)), c.expected) << c.name;
  }
  EXPECT_EQ(Describe(Host("BTPARMS.SYS")), "page 512 record 64 key at 3 length 12 flags 0");
  EXPECT_EQ(CreateFile("C:\\DATA\\HUGE.DAT", 256, 300, 300), recman::kInvalidKeyLength);
}

TEST_F(StoreTest, SortFileEntry) {
  ASSERT_EQ(CreateFile("C:\\DATA\\NNNP8.SRT", 20, 0, 0), 0);
  std::string path = "C:\\DATA\\BTPARMS.SYS";
  Handle parameters = 0;
  ASSERT_EQ(OpenFile(path, kOpenNormal, &parameters), 0);
  std::vector<Byte> entry(64);
  ASSERT_EQ(ReadRecord(parameters, "NNNP8.SRT   ", entry), 0);
  ConstByteSpan e(entry);
  EXPECT_EQ(DecodeFixed16(e.subspan(14)), 20);
  EXPECT_EQ(DecodeFixed16(e.subspan(16)), 25);
  EXPECT_EQ(DecodeFixed16(e.subspan(18)), 25);
}

TEST_F(StoreTest, CreateNeedsUpperAlt) {
  std::filesystem::remove("UPPER.ALT");
  EXPECT_EQ(CreateFile("C:\\DATA\\P1.DAT", 10, 100, 100), kNoCollatingTable);
  EXPECT_FALSE(std::filesystem::exists(Host("P1.DAT")));
  EXPECT_EQ(CreateFile("C:\\DATA\\DDB.SYS", 10, 100, 100), 0);  // no table needed
  std::ofstream("UPPER.ALT", std::ios::binary) << "\xAC"
                                                  "SHORT";
  EXPECT_EQ(CreateFile("C:\\DATA\\P1.DAT", 10, 100, 100), kNoCollatingTable);
}

TEST_F(StoreTest, CreateInTheCurrentDirectory) {
  ASSERT_EQ(CreateFile("work.dat", 10, 100, 100), 0);
  EXPECT_TRUE(std::filesystem::exists("WORK.DAT"));
  EXPECT_TRUE(std::filesystem::exists("BTPARMS.SYS"));
  std::string path = "WORK.DAT";
  Handle handle = 0;
  EXPECT_EQ(OpenFile(path, kOpenNormal, &handle), 0);
}

TEST_F(StoreTest, EnterAFileTheEngineMade) {
  recman::FileSpec spec;
  spec.record_length = 50;
  spec.keys.push_back({{{2, 8, 0}}});
  ASSERT_EQ(recman::SqliteEngine().Create(Host("RAW.DAT"), spec), 0);
  std::string path = "C:\\DATA\\RAW.DAT";
  Handle handle = 0;
  EXPECT_EQ(OpenFile(path, kOpenNormal, &handle), kNotInParameterFile);

  // Entered twice: the second entry replaces the first.
  ASSERT_EQ(EnterInParameterFile(path, 8, 90, 40), 0);
  ASSERT_EQ(EnterInParameterFile(path, 8, 60, 50), 0);
  std::string parameters_path = "C:\\DATA\\BTPARMS.SYS";
  Handle parameters = 0;
  ASSERT_EQ(OpenFile(parameters_path, kOpenNormal, &parameters), 0);
  std::vector<Byte> entry(64);
  ASSERT_EQ(ReadRecord(parameters, "RAW.DAT     ", entry), 0);
  ConstByteSpan e(entry);
  EXPECT_EQ(DecodeFixed16(e.subspan(14)), 8);
  EXPECT_EQ(DecodeFixed16(e.subspan(16)), 50);
  EXPECT_EQ(DecodeFixed16(e.subspan(18)), 60);
  EXPECT_EQ(OpenFile(path, kOpenNormal, &handle), 0);
}

}  // namespace
}  // namespace ov::store
