// Create, write and read statuses, the stat buffer, and stopping the engine.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/coding.h"
#include "platform/recman/engine.h"
#include "recman_testing.h"
#include "testing/temp_dir.h"

namespace ov::recman {
namespace {

using testing::E;
using testing::Get;
using testing::Insert;
using testing::Key;
using testing::Op;
using testing::Scan;
using testing::Update;

// Records of 8 bytes: key 0 = bytes 0-3 (unique, not modifiable), key 1 = bytes 4-5
// (duplicates, modifiable), key 2 = bytes 6-7 (unique, modifiable).
FileSpec ThreeKeys(bool variable = false) {
  FileSpec spec;
  spec.record_length = 8;
  spec.variable_length = variable;
  // In a record such as "aaaa0011", key 0 is "aaaa", key 1 is "00" and key 2 is "11". The tests
  // pick their collisions this way: two records may share the middle digits but not the letters or
  // the last two digits.
  spec.keys = {Key(0, 4), Key(4, 2, kKeyDuplicates | kKeyModifiable), Key(6, 2, kKeyModifiable)};
  return spec;
}

// Keeps one File open on a file in a temporary directory. Make may be called again in a test:
// Create then replaces the file under the same path. The order of the members matters: path_ is
// built from dir_, and file_, declared last, is destroyed first, so the file is closed before its
// directory goes.
class OperationsTest : public ::testing::Test {
 protected:
  void Make(const FileSpec& spec) {
    ASSERT_EQ(E().Create(path_, spec), kOk);
    file_ = testing::OpenOrDie(path_);
    ASSERT_NE(file_, nullptr);
  }
  ov::testing::TempDir dir_;
  std::string path_ = dir_ / "OPS.DAT";
  std::unique_ptr<File> file_;
};

// Each case takes the valid description of ThreeKeys, changes it and names the status Create must
// give. Limits are tested from both sides where it matters, as with 7 and 8 entries per page.
TEST_F(OperationsTest, CreateChecksTheFileDescription) {
  struct {
    const char* name;
    std::function<void(FileSpec&)> change;
    Status expected;
  } cases[] = {
      {"valid", [](FileSpec&) {}, kOk},
      {"page size 0", [](FileSpec& s) { s.page_size = 0; }, kPageSizeError},
      {"page size 1000", [](FileSpec& s) { s.page_size = 1000; }, kPageSizeError},
      {"page size 4608", [](FileSpec& s) { s.page_size = 4608; }, kPageSizeError},
      {"record length 0", [](FileSpec& s) { s.record_length = 0; }, kInvalidRecordLength},
      {"no key", [](FileSpec& s) { s.keys.clear(); }, kInvalidKeyNumber},
      {"64 segments", [](FileSpec& s) { s.keys.assign(64, Key(0, 1, kKeyDuplicates)); },
       kInvalidKeyNumber},
      {"segment past the record", [](FileSpec& s) { s.keys[2] = Key(7, 2); }, kInvalidKeyPosition},
      {"empty segment", [](FileSpec& s) { s.keys[1] = Key(0, 0); }, kInvalidKeyLength},
      {"key of 256 bytes",
       [](FileSpec& s) {
         // A 256-byte key would also run past the 8-byte record of ThreeKeys. With 300 bytes the
         // key fits the record, and its length is the only thing wrong.
         s.record_length = 300;
         s.keys[0] = Key(0, 256);
       },
       kInvalidKeyLength},
      {"7 entries per page",
       [](FileSpec& s) {
         s.record_length = 300;
         s.page_size = 1024;
         s.keys[0] = Key(0, 121);  // 1024 / (121 + 8) = 7
       },
       kInvalidKeyLength},
      {"8 entries per page",
       [](FileSpec& s) {
         s.record_length = 300;
         s.page_size = 1024;
         // 1024 / (120 + 8) = 8 exactly, so this is the longest key that a page of 1024 bytes
         // takes here; one byte more gives the 7 of the case above.
         s.keys[0] = Key(0, 120);
       },
       kOk},
      {"3-byte integer", [](FileSpec& s) { s.keys[0] = Key(0, 3, kKeyInteger); },
       kInvalidKeyLength},
      {"integer with collation",
       [](FileSpec& s) { s.keys[0] = Key(0, 2, kKeyInteger | kKeyAlternate); }, kInvalidKeyLength},
      {"unknown flag", [](FileSpec& s) { s.keys[0] = Key(0, 2, 0x100); }, kInvalidKeyLength},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FileSpec spec = ThreeKeys();
    c.change(spec);
    EXPECT_EQ(E().Create(path_, spec), c.expected);
    if (c.expected != kOk) {
      EXPECT_FALSE(std::filesystem::exists(path_));
    }
    // The valid cases leave a file behind. Without this, the check that a refused Create leaves
    // none would find the file of an earlier case.
    std::filesystem::remove(path_);
  }
}

TEST_F(OperationsTest, CreateReplacesAFileAndStoresTheNormalizedDescription) {
  Make(ThreeKeys());
  ASSERT_EQ(Insert(*file_, "aaaa0011"), kOk);
  file_.reset();
  FileSpec spec = ThreeKeys(/*variable=*/true);
  spec.page_size = 1024;
  // The two segments disagree on purpose: only the first allows duplicates and only the second is
  // modifiable. The checks below show which flags win.
  spec.keys[1] = KeySpec{{{4, 1, kKeyDuplicates | kKeySegmented}, {5, 1, kKeyModifiable}}};
  Make(spec);
  // Nothing is left of the record inserted before the second Create.
  EXPECT_EQ(Scan(*file_, 0), "");
  const FileSpec& stored = file_->spec();
  EXPECT_EQ(stored.page_size, 1024);
  EXPECT_TRUE(stored.variable_length);
  ASSERT_EQ(stored.keys.size(), 3u);
  ASSERT_EQ(stored.keys[1].segments.size(), 2u);
  EXPECT_EQ(stored.keys[1].segments[0].flags, kKeyDuplicates | kKeySegmented);
  // The first segment decides for the whole key: the second has gained its duplicates flag and
  // lost the modifiable flag it was given.
  EXPECT_EQ(stored.keys[1].segments[1].flags, kKeyDuplicates);
}

TEST_F(OperationsTest, WritesKeepEveryKeyConsistent) {
  Make(ThreeKeys());
  ASSERT_EQ(Insert(*file_, "aaaa0011"), kOk);
  ASSERT_EQ(Insert(*file_, "bbbb0022"), kOk);
  EXPECT_EQ(Insert(*file_, "aaaa0133"), kDuplicateKey);  // key 0
  EXPECT_EQ(Insert(*file_, "cccc0122"), kDuplicateKey);  // key 2
  // This also shows that the refused inserts left no entries behind: "33" was in the first of them
  // and "cccc" in the second, and both are free here.
  ASSERT_EQ(Insert(*file_, "cccc0033"), kOk);            // key 1 allows duplicates

  // Update the current record (cccc).
  EXPECT_EQ(Update(*file_, "dddd0033"), kModifiableKeyChanged);
  // A refused update leaves the record current, so the updates from here on still act on cccc
  // without reading it again. This one fails because "11" on key 2 belongs to aaaa.
  EXPECT_EQ(Update(*file_, "cccc0011"), kDuplicateKey);
  EXPECT_EQ(Update(*file_, "cccc9944"), kOk);
  // The record's own values on the unique keys do not count as duplicates of themselves.
  EXPECT_EQ(Update(*file_, "cccc9944"), kOk);  // no change is fine
  EXPECT_EQ(Get(*file_, Op::kEqual, 0, "bbbb"), "bbbb0022");
  ASSERT_EQ(file_->Delete(), kOk);
  // Delete leaves no current record, so neither a second Delete nor an Update has anything to act
  // on.
  EXPECT_EQ(file_->Delete(), kInvalidPositioning);
  EXPECT_EQ(Update(*file_, "bbbb0022"), kInvalidPositioning);
  ASSERT_EQ(Insert(*file_, "bbbb0055"), kOk);  // its key 2 value is free again

  EXPECT_EQ(Scan(*file_, 0), "aaaa0011|bbbb0055|cccc9944");
  // aaaa and bbbb share "00" on key 1 and come in the order of their insertion; the backward scan
  // below reverses equal values too.
  EXPECT_EQ(Scan(*file_, 1), "aaaa0011|bbbb0055|cccc9944");
  // Key 2 orders by the last two digits, 11, 44, 55, which puts cccc before bbbb.
  EXPECT_EQ(Scan(*file_, 2), "aaaa0011|cccc9944|bbbb0055");
  EXPECT_EQ(Scan(*file_, 1, /*backward=*/true), "cccc9944|bbbb0055|aaaa0011");
}

TEST_F(OperationsTest, PositionsAreNeverHandedOutTwice) {
  Make(ThreeKeys());
  Position first, second, third;
  ASSERT_EQ(Insert(*file_, "aaaa0011"), kOk);
  ASSERT_EQ(file_->GetPosition(&first), kOk);
  ASSERT_EQ(Insert(*file_, "bbbb0022"), kOk);
  ASSERT_EQ(file_->GetPosition(&second), kOk);
  ASSERT_EQ(file_->Delete(), kOk);
  EXPECT_EQ(file_->GetPosition(&third), kInvalidPositioning);
  file_.reset();
  file_ = testing::OpenOrDie(path_);
  // With the second record deleted, first is the highest position left in the file. A new position
  // worked out from the remaining records could repeat second, even more so after a reopen, when
  // nothing in the File remembers it.
  ASSERT_EQ(Insert(*file_, "bbbb0022"), kOk);
  ASSERT_EQ(file_->GetPosition(&third), kOk);
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
}

TEST_F(OperationsTest, RecordLengths) {
  Make(ThreeKeys());
  // With fixed length, a record must have exactly 8 bytes: 7 and 9 are both refused.
  EXPECT_EQ(Insert(*file_, "aaaa001"), kDataBufferTooShort);
  EXPECT_EQ(Insert(*file_, "aaaa00112"), kDataBufferTooShort);
  file_.reset();
  Make(ThreeKeys(/*variable=*/true));
  // With variable length the 8 bytes become a minimum: 7 are still too few, while the 60008 of the
  // next record are accepted.
  EXPECT_EQ(Insert(*file_, "aaaa001"), kDataBufferTooShort);
  std::string long_record = "aaaa0011" + std::string(60000, 'x');
  ASSERT_EQ(Insert(*file_, long_record), kOk);
  EXPECT_EQ(Get(*file_, Op::kEqual, 0, "aaaa"), long_record);
  // A buffer too short for the record gets its beginning.
  std::uint8_t key[kMaxKeyLength] = {'a', 'a', 'a', 'a'};
  std::uint8_t data[10];
  std::uint16_t length = sizeof data;
  EXPECT_EQ(file_->GetEqual(0, key, data, &length), kDataBufferTooShort);
  // The length comes back as the number of bytes delivered, not as the 60008 of the whole record.
  EXPECT_EQ(length, 10);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 10), "aaaa0011xx");
  Position position;
  // The status is an error, yet the record has become the current one.
  EXPECT_EQ(file_->GetPosition(&position), kOk);
}

TEST_F(OperationsTest, BadArgumentsGiveStatuses) {
  Make(ThreeKeys());
  ASSERT_EQ(Insert(*file_, "aaaa0011"), kOk);
  std::uint8_t key[kMaxKeyLength] = {'a', 'a', 'a', 'a'};
  std::uint8_t data[8];
  std::uint16_t length = sizeof data;
  // The file has keys 0 to 2, so 3 and -1 are the nearest numbers outside on either side.
  EXPECT_EQ(file_->GetEqual(3, key, data, &length), kInvalidKeyNumber);
  EXPECT_EQ(file_->GetEqual(-1, key, data, &length), kInvalidKeyNumber);
  EXPECT_EQ(file_->GetEqual(0, nullptr, data, &length), kKeyBufferTooShort);
  EXPECT_EQ(file_->GetEqual(0, key, nullptr, &length), kDataBufferTooShort);
  EXPECT_EQ(file_->Insert(data, 8, 7, key), kInvalidKeyNumber);
  EXPECT_EQ(file_->Stat(nullptr), kDataBufferTooShort);
  // The position belongs to the File, not to the file on disk: file_ has a current record from its
  // insert, but a File just opened has none to step from or delete.
  std::unique_ptr<File> fresh = testing::OpenOrDie(path_);
  EXPECT_EQ(Get(*fresh, Op::kNext, 0), "status 8");
  EXPECT_EQ(fresh->Delete(), kInvalidPositioning);
  std::unique_ptr<File> other;
  EXPECT_EQ(E().Open(path_, 5, &other), kInvalidOperation);
  EXPECT_EQ(E().Open(dir_ / "MISSING.DAT", kOpenNormal, &other), kFileNotFound);
  EXPECT_EQ(E().Open(path_, kOpenNormal, nullptr), kInvalidOperation);
  EXPECT_EQ(E().Create(dir_ / "NO/SUCH/DIR.DAT", ThreeKeys()), kCreateIoError);
  // The status only says that creating failed; the host's reason, here the missing directory, is
  // kept beside it.
  EXPECT_EQ(E().last_os_error(), ENOENT);
}

TEST_F(OperationsTest, ReadOnlyFilesRefuseWrites) {
  Make(ThreeKeys());
  ASSERT_EQ(Insert(*file_, "aaaa0011"), kOk);
  auto reader = testing::OpenOrDie(path_, kOpenReadOnly);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(Get(*reader, Op::kEqual, 0, "aaaa"), "aaaa0011");
  EXPECT_EQ(Insert(*reader, "bbbb0022"), kAccessDenied);
  EXPECT_EQ(Update(*reader, "aaaa0012"), kAccessDenied);
  // The read above made aaaa current, so Delete is refused for the open mode and not for want of a
  // record.
  EXPECT_EQ(reader->Delete(), kAccessDenied);
  // The reader sees what the writer commits at once.
  ASSERT_EQ(Insert(*file_, "bbbb0022"), kOk);
  EXPECT_EQ(Scan(*reader, 0), "aaaa0011|bbbb0022");
}

TEST_F(OperationsTest, StatFillsTheBufferLayout) {
  FileSpec spec = ThreeKeys();
  spec.page_size = 2048;
  // The flags are left incomplete here: nothing marks the first segment as having a successor, and
  // the second lacks the duplicates flag. The expected table below has both filled in.
  spec.keys[1] = KeySpec{{{4, 1, kKeyDuplicates}, {5, 1, 0}}};
  Make(spec);
  for (const char* record : {"aaaa0011", "bbbb0022", "cccc0133", "dddd0044", "eeee0055"}) {
    ASSERT_EQ(Insert(*file_, record), kOk);
  }
  // The last insert made eeee current, so this deletes it: 5 - 1 = 4 records. The refused insert
  // that follows must not raise the count.
  ASSERT_EQ(file_->Delete(), kOk);
  EXPECT_EQ(Insert(*file_, "aaaa0066"), kDuplicateKey);
  std::uint8_t buffer[File::kStatSize];
  ASSERT_EQ(file_->Stat(buffer), kOk);
  ConstByteSpan stat(buffer);
  EXPECT_EQ(DecodeFixed16(stat.subspan(0)), 8);     // record length
  EXPECT_EQ(DecodeFixed16(stat.subspan(2)), 2048);  // page size
  // Keys are counted, not segments: the three keys have four segments, and the entries further on
  // are one for each segment.
  EXPECT_EQ(DecodeFixed16(stat.subspan(4)), 3);     // keys
  EXPECT_EQ(DecodeFixed32(stat.subspan(6)), 4u);    // records
  EXPECT_EQ(DecodeFixed16(stat.subspan(10)), 0);    // fixed length
  struct {
    // Positions count from 1, so the segment at offset 4 is reported as 5.
    int position, length, flags;
  } segments[] = {{1, 4, 0},
                  {5, 1, kKeyDuplicates | kKeySegmented},
                  {6, 1, kKeyDuplicates},
                  {7, 2, kKeyModifiable}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // Entries of 16 bytes follow a 16-byte header: segment 0 is at 16, segment 1 at 32, and the
    // last, segment 3, at 64.
    ConstByteSpan entry = stat.subspan(16 + 16 * i);
    EXPECT_EQ(DecodeFixed16(entry.subspan(0)), segments[i].position);
    EXPECT_EQ(DecodeFixed16(entry.subspan(2)), segments[i].length);
    EXPECT_EQ(DecodeFixed16(entry.subspan(4)), segments[i].flags);
    EXPECT_EQ(DecodeFixed32(entry.subspan(6)), 0u);  // unique values are not kept
  }
  // The position field at 80, where a fifth entry would begin, is 0, which no segment can have
  // since positions count from 1.
  EXPECT_EQ(DecodeFixed16(stat.subspan(16 + 16 * 4)), 0);
}

TEST_F(OperationsTest, BulkWorkIsSeenByOthersWhenItEnds) {
  Make(ThreeKeys());
  auto other = testing::OpenOrDie(path_);
  ASSERT_NE(other, nullptr);
  // Begin and end must pair up: an end without a begin is refused, and so is a begin inside bulk
  // work.
  EXPECT_EQ(file_->EndBulk(), kInvalidOperation);
  ASSERT_EQ(file_->BeginBulk(), kOk);
  EXPECT_EQ(file_->BeginBulk(), kInvalidOperation);
  EXPECT_EQ(Insert(*file_, "aaaa0011"), kOk);
  EXPECT_EQ(Insert(*file_, "bbbb0022"), kOk);
  EXPECT_EQ(Insert(*file_, "aaaa0133"), kDuplicateKey);  // fails alone
  EXPECT_EQ(Insert(*file_, "cccc0033"), kOk);
  ASSERT_EQ(Get(*file_, Op::kEqual, 0, "bbbb"), "bbbb0022");
  EXPECT_EQ(file_->Delete(), kOk);
  // file_ reads its own unfinished work, with bbbb inserted and deleted again, while the other
  // File still sees the empty file as last committed.
  EXPECT_EQ(Scan(*file_, 2), "aaaa0011|cccc0033");
  EXPECT_EQ(Scan(*other, 0), "");
  // Only one File may write at a time. The other gets a status it can act on, and the same insert
  // succeeds once the bulk work has ended.
  EXPECT_EQ(Insert(*other, "dddd0044"), kFileInUse);
  ASSERT_EQ(file_->EndBulk(), kOk);
  EXPECT_EQ(Scan(*other, 0), "aaaa0011|cccc0033");
  EXPECT_EQ(Insert(*other, "dddd0044"), kOk);

  // Closing a File in bulk work commits it.
  ASSERT_EQ(file_->BeginBulk(), kOk);
  EXPECT_EQ(Insert(*file_, "eeee0055"), kOk);
  file_.reset();
  EXPECT_EQ(Scan(*other, 0), "aaaa0011|cccc0033|dddd0044|eeee0055");
  auto reader = testing::OpenOrDie(path_, kOpenReadOnly);
  EXPECT_EQ(reader->BeginBulk(), kAccessDenied);
}

TEST_F(OperationsTest, RecordsChangedInBulkWorkStayLockedUntilItEnds) {
  Make(ThreeKeys());
  for (const char* record : {"aaaa0011", "bbbb0022", "cccc0033"}) {
    ASSERT_EQ(Insert(*file_, record), kOk);
  }
  auto other = testing::OpenOrDie(path_);
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(file_->BeginBulk(), kOk);
  // Read without a lock: the update and the delete that follow must hold their records by
  // themselves. Only cccc is locked by an explicit request.
  ASSERT_EQ(Get(*file_, Op::kEqual, 0, "aaaa"), "aaaa0011");
  EXPECT_EQ(Update(*file_, "aaaa0111"), kOk);
  ASSERT_EQ(Get(*file_, Op::kEqual, 0, "bbbb"), "bbbb0022");
  EXPECT_EQ(file_->Delete(), kOk);
  ASSERT_EQ(Get(*file_, Op::kLock, 0, "cccc"), "cccc0033");
  EXPECT_EQ(Update(*file_, "cccc0133"), kOk);
  // Until the group is committed no one may lock a record it changed and read it as it was.
  EXPECT_EQ(Get(*other, Op::kLock, 0, "aaaa"), "status 84");
  // The other File still sees bbbb, as the delete is not committed, so the answer is that the
  // record is locked and not that it is missing.
  EXPECT_EQ(Get(*other, Op::kLock, 0, "bbbb"), "status 84");
  ASSERT_EQ(file_->EndBulk(), kOk);
  // The end of the group releases the locks that came from changing records. The one on cccc was
  // asked for, so it lasts until Unlock.
  EXPECT_EQ(Get(*other, Op::kLock, 0, "aaaa"), "aaaa0111");
  EXPECT_EQ(Get(*other, Op::kLock, 0, "cccc"), "status 84");  // file_'s own lock stays
  EXPECT_EQ(file_->Unlock(), kOk);
  EXPECT_EQ(Get(*other, Op::kLock, 0, "cccc"), "cccc0133");

  // A record changed under the group's own lock stays out of reach once that lock moves on.
  ASSERT_EQ(other->Unlock(), kOk);
  ASSERT_EQ(file_->BeginBulk(), kOk);
  ASSERT_EQ(Get(*file_, Op::kLock, 0, "cccc"), "cccc0133");
  EXPECT_EQ(Update(*file_, "cccc0233"), kOk);
  // Locking aaaa moves the lock of file_ away from cccc, but the uncommitted change has to keep
  // cccc locked.
  ASSERT_EQ(Get(*file_, Op::kLock, 0, "aaaa"), "aaaa0111");
  EXPECT_EQ(Get(*other, Op::kLock, 0, "cccc"), "status 84");
  ASSERT_EQ(file_->EndBulk(), kOk);
  // No Unlock is needed this time: the lock of file_ is on aaaa now, and what held cccc ended with
  // the group.
  EXPECT_EQ(Get(*other, Op::kLock, 0, "cccc"), "cccc0233");
}

TEST_F(OperationsTest, AReadGroupReadsOneSnapshotAndWritesNothing) {
  Make(ThreeKeys());
  ASSERT_EQ(Insert(*file_, "aaaa0011"), kOk);
  auto other = testing::OpenOrDie(path_);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(file_->EndReadGroup(), kInvalidOperation);
  ASSERT_EQ(file_->BeginReadGroup(), kOk);
  EXPECT_EQ(file_->BeginReadGroup(), kInvalidOperation);
  // This read comes before the other File writes, so the group's snapshot is one without bbbb.
  EXPECT_EQ(Get(*file_, Op::kEqual, 0, "aaaa"), "aaaa0011");
  // Another File writes meanwhile; the group sees it only once it ends.
  EXPECT_EQ(Insert(*other, "bbbb0022"), kOk);
  EXPECT_EQ(Get(*file_, Op::kEqual, 0, "bbbb"), "status 4");
  EXPECT_EQ(Insert(*file_, "cccc0033"), kInvalidOperation);
  // Makes aaaa current, so the update and the delete are refused because of the group and not for
  // want of a record.
  EXPECT_EQ(Get(*file_, Op::kEqual, 0, "aaaa"), "aaaa0011");
  EXPECT_EQ(Update(*file_, "aaaa0111"), kInvalidOperation);
  EXPECT_EQ(file_->Delete(), kInvalidOperation);
  // A read under a lock must see the last write of the lock's holder.
  EXPECT_EQ(Get(*file_, Op::kLock, 0, "aaaa"), "status 1");
  // Bulk work cannot begin inside a read group; the other way round, a read group inside bulk
  // work, is allowed below.
  EXPECT_EQ(file_->BeginBulk(), kInvalidOperation);
  ASSERT_EQ(file_->EndReadGroup(), kOk);
  EXPECT_EQ(Get(*file_, Op::kEqual, 0, "bbbb"), "bbbb0022");
  EXPECT_EQ(Insert(*file_, "cccc0033"), kOk);

  // In bulk work the group changes nothing; a group left open ends with its File.
  ASSERT_EQ(file_->BeginBulk(), kOk);
  ASSERT_EQ(file_->BeginReadGroup(), kOk);
  EXPECT_EQ(Get(*file_, Op::kEqual, 0, "cccc"), "cccc0033");
  ASSERT_EQ(file_->EndReadGroup(), kOk);
  // Ending the read group has not ended the bulk work around it, and writing is possible again.
  EXPECT_EQ(Insert(*file_, "dddd0044"), kOk);
  ASSERT_EQ(file_->EndBulk(), kOk);
  ASSERT_EQ(file_->BeginReadGroup(), kOk);
  EXPECT_EQ(Scan(*file_, 0), "aaaa0011|bbbb0022|cccc0033|dddd0044");
  file_.reset();
  EXPECT_EQ(Insert(*other, "eeee0055"), kOk);
  EXPECT_EQ(Scan(*other, 0), "aaaa0011|bbbb0022|cccc0033|dddd0044|eeee0055");
}

TEST_F(OperationsTest, StoppedEngineAnswersInactive) {
  Make(ThreeKeys());
  ASSERT_EQ(Insert(*file_, "aaaa0011"), kOk);
  // file_ stays open while the engine is stopped. Its calls are refused like those of the engine
  // itself, and it serves again after Start without being reopened.
  ASSERT_EQ(E().Stop(), kOk);
  EXPECT_FALSE(E().active());
  std::unique_ptr<File> other;
  EXPECT_EQ(E().Open(path_, kOpenNormal, &other), kInactive);
  EXPECT_EQ(E().Create(dir_ / "NEW.DAT", ThreeKeys()), kInactive);
  EXPECT_EQ(E().Reset(), kInactive);
  // Stopping twice is reported, not ignored.
  EXPECT_EQ(E().Stop(), kInactive);
  EXPECT_EQ(Get(*file_, Op::kEqual, 0, "aaaa"), "status 20");
  EXPECT_EQ(Insert(*file_, "bbbb0022"), kInactive);
  EXPECT_EQ(file_->Delete(), kInactive);
  E().Start();
  // The File finds its record again, so stopping lost neither the open file nor what had been
  // written to it.
  EXPECT_EQ(Get(*file_, Op::kEqual, 0, "aaaa"), "aaaa0011");
}

}  // namespace
}  // namespace ov::recman
