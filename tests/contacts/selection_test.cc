// A contact's entry dropped from the selection file, on real record and sort files.

#include <string>
#include <vector>

#include "contacts/selection_file.h"
#include "store/store_fixture.h"

namespace ov::contacts {
namespace {

std::string Number(int n) {
  std::string text = std::to_string(n);
  return std::string(10 - text.size(), ' ') + text;
}

class SelectionTest : public store::StoreTest {
 protected:
  SelectionTest() {
    context_.files.p1 = CreateAndOpen("P1.DAT");
    context_.files.p8 = CreateAndOpen("NNNP8.SRT", 0, 0);
    // The selection holds 41 to 44 in reverse order.
    for (int n = 41; n <= 44; ++n) {
      EXPECT_EQ(store::WriteRecord(context_.files.p1, Number(n), Record(Number(n), "contact")), 0);
      std::vector<Byte> buffer(100);
      EXPECT_EQ(store::ReadRecord(context_.files.p1, Number(n), buffer), 0);
      EXPECT_EQ(store::AddSortEntry(context_.files.p1, context_.files.p8, Number(100 - n)), 0);
    }
  }

  // The contact numbers along the selection, trimmed, separated by blanks.
  std::string Walk() {
    (void)store::Start(context_.files.p8, 0, "");
    std::string numbers;
    std::vector<Byte> buffer(5290);
    for (store::Status s = 0; s != 9;) {
      s = store::ReadNextViaSortFile(context_.files.p1, context_.files.p8, buffer);
      if (s == 0)
        numbers += (numbers.empty() ? "" : " ") + GetText(ByteSpan(buffer).subspan(10, 2));
    }
    return numbers;
  }

  ContactContext context_;
};

TEST_F(SelectionTest, OnlyTheContactsEntryGoes) {
  EXPECT_TRUE(DropFromSelection(context_, Number(42)));
  EXPECT_EQ(Walk(), "44 43 41");
  EXPECT_FALSE(DropFromSelection(context_, Number(42)));
  EXPECT_FALSE(DropFromSelection(context_, Number(99)));
  // An entry whose contact is gone is passed over on the way to the one sought.
  ASSERT_EQ(store::DeleteRecord(context_.files.p1, Number(43)), 0);
  EXPECT_TRUE(DropFromSelection(context_, Number(41)));
  EXPECT_EQ(Walk(), "44");
}

}  // namespace
}  // namespace ov::contacts
