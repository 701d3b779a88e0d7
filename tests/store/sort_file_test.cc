// Sort files: entries pointing at data records, read as the data file in another order.

#include "store/record_manager.h"
#include "store/sort_entries.h"
#include "store_fixture.h"

namespace ov::store {
namespace {

class SortFileTest : public StoreTest {
 protected:
  SortFileTest() {
    data_ = CreateAndOpen("P1.DAT");
    for (std::string key : {"A", "B", "C", "D"}) {
      EXPECT_EQ(WriteRecord(data_, key, Record(key, "contact " + key)), 0);
    }
    sort_ = CreateAndOpen("NNNP8.SRT", 0, 0);
    EXPECT_EQ(KeyLength(sort_), 10);
  }

  std::string NextVia() {
    std::vector<Byte> buffer(100, 0);
    return Show(ReadNextViaSortFile(data_, sort_, buffer), buffer);
  }
  std::string PreviousVia() {
    std::vector<Byte> buffer(100, 0);
    return Show(ReadPreviousViaSortFile(data_, sort_, buffer), buffer);
  }

  Handle data_ = 0;
  Handle sort_ = 0;
};

TEST_F(SortFileTest, ReadsTheDataFileInSortOrder) {
  // Sort keys in the reverse order of the data keys.
  for (auto [key, sort_key] : {std::pair{"A", "4"}, {"B", "3"}, {"C", "2"}, {"D", "1"}}) {
    ASSERT_EQ(ReadRecord(data_, key, {}), 0);  // key only: no position
    std::vector<Byte> buffer(100);
    ASSERT_EQ(ReadRecord(data_, key, buffer), 0);
    EXPECT_EQ(AddSortEntry(data_, sort_, sort_key), 0);
  }
  EXPECT_EQ(AddSortEntry(data_, sort_, "1"), 5);  // the sort file has that key

  EXPECT_EQ(Start(sort_, 0, ""), 4);
  EXPECT_EQ(NextVia(), "0 D/contact D");
  EXPECT_EQ(NextVia(), "0 C/contact C");
  // Reads on the data file in between do not move the walk.
  EXPECT_EQ(ReadKey(data_, "A"), "0 A/contact A");
  std::string key;
  EXPECT_EQ(CurrentKey(sort_, &key), 0);
  EXPECT_EQ(key, "2");
  EXPECT_EQ(NextVia(), "0 B/contact B");
  EXPECT_EQ(NextVia(), "0 A/contact A");
  EXPECT_EQ(NextVia(), "9");
  EXPECT_EQ(CurrentKey(sort_, &key), 0);
  EXPECT_EQ(static_cast<unsigned char>(key.at(0)), 255);

  EXPECT_EQ(Start(sort_, 0, "3"), 0);
  EXPECT_EQ(PreviousVia(), "0 B/contact B");
  EXPECT_EQ(PreviousVia(), "0 C/contact C");
  EXPECT_EQ(PreviousVia(), "0 D/contact D");
  EXPECT_EQ(PreviousVia(), "9");

  // Restarting at a remembered key goes on after it.
  EXPECT_EQ(Start(sort_, 0, "2"), 0);
  EXPECT_EQ(NextVia(), "0 C/contact C");
  EXPECT_EQ(NextVia(), "0 B/contact B");
  std::vector<Byte> buffer(100);
  EXPECT_EQ(ReadNextViaSortFile(data_, 2, buffer), kBadHandle);
}

TEST_F(SortFileTest, GatheredEntriesAreAddedInKeyOrderPointingWhereTheyWereRead) {
  SortEntries entries;
  for (auto [key, sort_key] : {std::pair{"A", "3"}, {"B", "1"}, {"C", "4"}, {"D", "2"}}) {
    ASSERT_EQ(ReadKey(data_, key), std::string("0 ") + key + "/contact " + key);
    EXPECT_EQ(entries.Add(data_, sort_, sort_key), 0);
  }
  EXPECT_EQ(entries.size(), 4u);
  EXPECT_EQ(Start(sort_, 0, ""), 4);
  EXPECT_EQ(NextVia(), "9");  // nothing is added before the flush
  EXPECT_EQ(entries.Flush(sort_), 0);
  EXPECT_EQ(entries.size(), 0u);
  EXPECT_EQ(Start(sort_, 0, ""), 4);
  for (const char* expected :
       {"0 B/contact B", "0 D/contact D", "0 A/contact A", "0 C/contact C"}) {
    EXPECT_EQ(NextVia(), expected);
  }
  EXPECT_EQ(NextVia(), "9");

  // A key the sort file has stops the flush there: the entries after it are not added.
  ASSERT_EQ(ReadKey(data_, "A"), "0 A/contact A");
  for (const char* sort_key : {"0", "2", "5"}) EXPECT_EQ(entries.Add(data_, sort_, sort_key), 0);
  EXPECT_EQ(entries.Flush(sort_), 5);
  EXPECT_EQ(Start(sort_, 0, "0"), 0);
  EXPECT_EQ(Start(sort_, 0, "5"), 4);
  EXPECT_EQ(entries.Add(data_, 2, "6"), kBadHandle);
  EXPECT_EQ(entries.Flush(2), kBadHandle);
}

TEST_F(SortFileTest, ReadOnlySortFileRefusesEntries) {
  ASSERT_EQ(CloseFile(sort_), 0);
  std::string path = "C:\\DATA\\NNNP8.SRT";
  ASSERT_EQ(OpenFile(path, kOpenReadOnly, &sort_), 0);
  ASSERT_EQ(ReadKey(data_, "A"), "0 A/contact A");
  long calls = TEST_EngineCalls();
  EXPECT_EQ(AddSortEntry(data_, sort_, "1"), kReadOnly);
  SortEntries entries;
  EXPECT_EQ(entries.Add(data_, sort_, "1"), kReadOnly);
  EXPECT_EQ(TEST_EngineCalls(), calls);
}

TEST_F(SortFileTest, PositionKey) {
  ASSERT_EQ(ReadKey(data_, "C"), "0 C/contact C");
  std::string key;
  EXPECT_EQ(PositionKey(data_, 0, &key), 0);
  EXPECT_EQ(key, "C");
  EXPECT_EQ(PositionKey(2, 0, &key), kBadHandle);
}

}  // namespace
}  // namespace ov::store
