// Opening and closing: the open-file table, BTPARMS.SYS and the already-open rule.

#include <filesystem>

#include "platform/recman/engine.h"
#include "store/record_manager.h"
#include "store/scoped_file.h"
#include "store_fixture.h"

namespace ov::store {
namespace {

// An open that answers kAlreadyOpen still hands back the handle of the existing entry. A shorter
// spelling such as "DATA\P1.DAT" or plain "P1.DAT" has to match the file held under its full path,
// whatever the case of its letters.
TEST_F(StoreTest, OpenFindsFilesAlreadyOpen) {
  Handle p1 = CreateAndOpen("P1.DAT");
  Handle cp5 = CreateAndOpen("CP5.DAT");
  // The loop takes each path by value because OpenFile rewrites the string it is given.
  for (std::string path : {"C:\\DATA\\P1.DAT", "c:\\data\\p1.dat", "DATA\\P1.DAT", "P1.DAT"}) {
    Handle handle = 0;
    EXPECT_EQ(OpenFile(path, kOpenNormal, &handle), kAlreadyOpen) << path;
    EXPECT_EQ(handle, p1) << path;
  }
  std::string lower = "c:\\data\\p1.dat";
  Handle handle = 0;
  EXPECT_EQ(OpenFile(lower, kOpenNormal, &handle), kAlreadyOpen);
  EXPECT_EQ(lower, "C:\\DATA\\P1.DAT");  // upper-cased in place

  // "P5.DAT" is part of "CP5.DAT" but names another file.
  std::string p5 = "C:\\DATA\\P5.DAT";
  // The file needs its BTPARMS.SYS entry before the open, otherwise the open would answer
  // kNotInParameterFile rather than show how names are compared.
  EXPECT_EQ(CreateFile(p5, 10, 100, 100), 0);
  EXPECT_EQ(OpenFile(p5, kOpenNormal, &handle), 0);
  EXPECT_NE(handle, cp5);
}

// A scoped open closes only what it opened: a file open before stays open for its owner.
TEST_F(StoreTest, ScopedOpenClosesOnlyWhatItOpened) {
  std::string path = "C:\\DATA\\P1.DAT";
  ASSERT_EQ(CreateFile(path, 10, 100, 100), 0);
  Handle owner = 0;
  const struct {
    bool open_before;
    std::string path;
    Status status;
  } cases[] = {
      {false, path, 0},
      {true, path, kAlreadyOpen},
      {false, "C:\\DATA\\MISSING.DAT", kNotInParameterFile},
  };
  // Each round starts with P1.DAT closed, since the previous one ends by closing it; the second
  // case depends on this when it opens the file for the owner.
  for (const auto& c : cases) {
    if (c.open_before) {
      ASSERT_EQ(OpenFile(path, kOpenNormal, &owner), 0);
    }
    {
      // The inner block ends the scoped file's life before the open below tests what its
      // destructor left behind.
      ScopedFile file(c.path, kOpenNormal);
      EXPECT_EQ(file.status(), c.status) << c.path;
      EXPECT_EQ(file.ok(), c.status == 0 || c.status == kAlreadyOpen) << c.path;
      EXPECT_EQ(file.handle() != 0, file.ok()) << c.path;
      if (c.open_before) {
        EXPECT_EQ(file.handle(), owner);
      }
    }
    Handle again = 0;
    // The answer tells whether the entry survived: kAlreadyOpen means the owner's open is still
    // there, 0 means the table no longer held the file.
    EXPECT_EQ(OpenFile(path, kOpenNormal, &again), c.open_before ? kAlreadyOpen : 0) << c.path;
    // In the second case this handle is the owner's own. One close is enough despite the repeated
    // opens, as the 0 expected in the third case shows.
    EXPECT_EQ(CloseFile(again), 0);
  }
}

TEST_F(StoreTest, NativeHostPathsFindTheirParameterFile) {
  // A host path names BTPARMS.SYS of its own directory, as a DOS path does.
  std::string path = Host("NATIVE.DAT");
  ASSERT_EQ(CreateFile(path, 10, 100, 100), 0);
  Handle handle = 0;
  ASSERT_EQ(OpenFile(path, kOpenNormal, &handle), 0);
  EXPECT_EQ(KeyLength(handle), 10);
  EXPECT_TRUE(std::filesystem::exists(Host("BTPARMS.SYS")));
}

TEST_F(StoreTest, SeventeenFilesAtMost) {
  // BTPARMS.SYS of C:\DATA takes the first entry, then 16 files fill the table.
  std::vector<Handle> handles;
  // Handles run from 3 to 19. BTPARMS.SYS takes 3, so F0 gets 4 and F15 gets 19; F16 is created
  // but left unopened for the overflow check.
  for (int i = 0; i < 17; ++i) {
    std::string path = "C:\\DATA\\F" + std::to_string(i) + ".DAT";
    ASSERT_EQ(CreateFile(path, 10, 100, 100), 0);
    if (i == 16) break;
    Handle handle = 0;
    ASSERT_EQ(OpenFile(path, kOpenNormal, &handle), 0);
    handles.push_back(handle);
  }
  EXPECT_EQ(handles.front(), 4);
  EXPECT_EQ(handles.back(), 19);
  std::string last = "C:\\DATA\\F16.DAT";
  Handle handle = 0;
  EXPECT_EQ(OpenFile(last, kOpenNormal, &handle), kTableFull);
  // Handle 3 reports 12 because the parameter file is keyed by file name padded to 12 characters;
  // the data files were created with key length 10.
  for (Handle h = kFirstHandle; h <= kLastHandle; ++h) EXPECT_EQ(KeyLength(h), h == 3 ? 12 : 10);

  // Handle 9 belongs to F5 (4 + 5). Closing it leaves the only free entry, which is why F16 must
  // get 9 below.
  EXPECT_EQ(CloseFile(9), 0);
  EXPECT_EQ(CloseFile(9), kTableFull);  // the entry is empty
  // 2 and 20 lie just outside the handle range and get a different status from an empty entry
  // inside it.
  EXPECT_EQ(CloseFile(2), kCloseBadHandle);
  EXPECT_EQ(CloseFile(20), kCloseBadHandle);
  EXPECT_EQ(OpenFile(last, kOpenNormal, &handle), 0);
  EXPECT_EQ(handle, 9);
}

TEST_F(StoreTest, FileWithoutParameterEntryIsNotOpened) {
  recman::FileSpec spec;
  spec.record_length = 100;
  spec.keys.push_back(recman::KeySpec{{recman::KeySegment{2, 10, 0}}});
  // Creating the file directly through the engine bypasses CreateFile, so it exists on disk
  // without any parameter entry.
  ASSERT_EQ(recman::SqliteEngine().Create(Host("GHOST.DAT"), spec), 0);
  // No BTPARMS.SYS in the directory at all.
  std::string ghost = "C:\\DATA\\GHOST.DAT";
  Handle handle = 0;
  EXPECT_EQ(OpenFile(ghost, kOpenNormal, &handle), kFileNotFound);
  EXPECT_EQ(FailedOpenPath(), "C:\\DATA\\BTPARMS.SYS");  // the parameter file is missing
  // With a BTPARMS.SYS that does not list it.
  Handle other = CreateAndOpen("OTHER.DAT");
  EXPECT_EQ(other, 4);  // 3 is C:\DATA\BTPARMS.SYS
  EXPECT_EQ(OpenFile(ghost, kOpenNormal, &handle), kNotInParameterFile);
  EXPECT_EQ(FailedOpenPath(), ghost);
  EXPECT_EQ(KeyLength(5), 0);  // nothing was opened
  std::string missing = "C:\\DATA\\MISSING.DAT";
  EXPECT_EQ(OpenFile(missing, kOpenNormal, &handle), kNotInParameterFile);
  EXPECT_EQ(FailedOpenPath(), missing);
  // Listed, but gone.
  std::string other_path = "C:\\DATA\\OTHER.DAT";
  // While the file was still open, the next open would answer kAlreadyOpen and never notice that
  // the file is gone.
  ASSERT_EQ(CloseFile(other), 0);
  std::filesystem::remove(Host("OTHER.DAT"));
  EXPECT_EQ(OpenFile(other_path, kOpenNormal, &handle), kFileNotFound);
  EXPECT_EQ(FailedOpenPath(), other_path);
  EXPECT_EQ(OpenFile(ghost, kOpenNormal, &handle), kNotInParameterFile);
  // CreateFile succeeds although the engine file already exists, and it adds the missing entry.
  // The successful open that follows also clears the failed path.
  ASSERT_EQ(CreateFile(ghost, 10, 100, 100), 0);
  EXPECT_EQ(OpenFile(ghost, kOpenNormal, &handle), 0);
  EXPECT_EQ(FailedOpenPath(), "");
}

TEST_F(StoreTest, ParameterEntryGivesTheLengths) {
  Handle handle = CreateAndOpen("VAR.DAT", 300, 100);
  Handle parameters = 0;
  std::string path = "C:\\DATA\\BTPARMS.SYS";
  // Opening VAR.DAT has already opened its parameter file, so this call only fetches the handle.
  ASSERT_EQ(OpenFile(path, kOpenNormal, &parameters), kAlreadyOpen);
  std::vector<Byte> entry(64);
  // The key is the file name padded with blanks to the full 12 characters.
  ASSERT_EQ(ReadRecord(parameters, "VAR.DAT     ", entry), 0);
  ConstByteSpan e(entry);
  EXPECT_EQ(DecodeFixed16(e), 64);
  EXPECT_EQ(GetText(e.subspan(2, 12)), "VAR.DAT     ");
  EXPECT_EQ(DecodeFixed16(e.subspan(14)), 10);   // key length
  // With a fixed part of 100 in a record of 300, the entry holds 100 + 4 = 104. When both lengths
  // are equal, as in the 200/200 case below, the value is stored unchanged.
  EXPECT_EQ(DecodeFixed16(e.subspan(16)), 104);  // fixed length: a variable-length file
  EXPECT_EQ(DecodeFixed16(e.subspan(18)), 300);  // record length
  EXPECT_EQ(KeyLength(handle), 10);

  // Creating the file again updates its entry.
  EXPECT_EQ(CloseFile(handle), 0);
  EXPECT_EQ(CreateFile("C:\\DATA\\VAR.DAT", 12, 200, 200), 0);
  // The span still views the same buffer, so the checks below see the newly read entry.
  ASSERT_EQ(ReadRecord(parameters, "VAR.DAT     ", entry), 0);
  EXPECT_EQ(DecodeFixed16(e.subspan(14)), 12);
  EXPECT_EQ(DecodeFixed16(e.subspan(16)), 200);
  EXPECT_EQ(DecodeFixed16(e.subspan(18)), 200);
}

TEST_F(StoreTest, InitialiseOpensTheCurrentParameterFile) {
  ASSERT_EQ(CreateFile("LOCAL.DAT", 10, 100, 100), 0);  // in the current directory
  EXPECT_TRUE(std::filesystem::exists("BTPARMS.SYS"));
  EXPECT_EQ(Initialise(), 0);
  // Key length 12 at handle 3 shows that the parameter file holds the first entry, which leaves 4
  // for LOCAL.DAT.
  EXPECT_EQ(KeyLength(3), 12);
  std::string path = "LOCAL.DAT";
  Handle handle = 0;
  EXPECT_EQ(OpenFile(path, kOpenNormal, &handle), 0);
  EXPECT_EQ(handle, 4);
}

TEST_F(StoreTest, StatisticsAndStop) {
  Handle handle = CreateAndOpen("P3.DAT");
  for (std::string key : {"A", "B", "C"}) ASSERT_EQ(WriteRecord(handle, key, Record(key, "x")), 0);
  // The count is a stored figure that writes do not change; it stays at 0 until FileStatistics
  // fetches it again.
  EXPECT_EQ(RecordCount(handle), 0);  // from the statistics at open
  EXPECT_EQ(FileStatistics(handle), 0);
  EXPECT_EQ(RecordCount(handle), 3);
  EXPECT_EQ(FileStatistics(2), kBadHandle);

  EXPECT_EQ(StopRecordManager(), 0);
  EXPECT_EQ(ReadKey(handle, "A"), "20");
  std::string path = "C:\\DATA\\P4.DAT";
  Handle other = 0;
  // P4.DAT was never created, yet the answer is 20 and not a missing file or entry: the stopped
  // record manager is reported first.
  EXPECT_EQ(OpenFile(path, kOpenNormal, &other), 20);
  EXPECT_EQ(CreateFile(path, 10, 100, 100), 20);
  StartRecordManager();
  // The handle outlives the stop, so the file can be read again without being reopened.
  EXPECT_EQ(ReadKey(handle, "A"), "0 A/x");
}

}  // namespace
}  // namespace ov::store
