// A company's address carried to its contacts, on the files of a demo installation: the
// progress window on rows 22-23 is shown from the second contact on, and a contact another
// process holds takes the change when it is let go.

#include "contacts/propagate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/console.h"
#include "records/company_record.h"
#include "records/contact_record.h"
#include "session/session.h"
#include "store/record_manager.h"
#include "testing/programs.h"
#include "testing/temp_dir.h"

namespace ov::contacts {
namespace {

constexpr char kCompany[] = "         1";  // Delta Supply: contacts 41, 81, 121, 161, 201
constexpr int kCompanyKey = 4;             // P1.DAT's key by company number in the demo

std::string Number(int n) {
  std::string text = std::to_string(n);
  return std::string(10 - text.size(), ' ') + text;
}

class PropagateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(testing::MakeDemo(dir_ / "demo"), 0);
    TheSession().users = 1;
    ASSERT_EQ(store::Initialise(), 0);
    context_.files.p1 = Open("P1.DAT");
    context_.files.p2 = Open("P2.DAT");
    context_.company_key = kCompanyKey;
    ASSERT_EQ(store::ReadRecord(context_.files.p2, kCompany, company_), 0);
    const std::string street = "1 New Street";
    std::fill(company_.begin() + 42, company_.begin() + 72, ' ');
    std::copy(street.begin(), street.end(), company_.begin() + 42);
    console::Video() = console::CellGrid();
  }
  void TearDown() override {
    (void)store::CloseAll();
    TheSession().users = 1;
  }

  store::Handle Open(const std::string& name) {
    std::string path = dir_ / ("demo/SALES/" + name);
    store::Handle handle = 0;
    EXPECT_EQ(store::OpenFile(path, store::kOpenNormal, &handle), 0) << name;
    return handle;
  }

  // Moves a contact to another company, so company 1 keeps fewer.
  void MoveAway(int n) {
    std::vector<Byte> contact(records::kContactBufferSize, 0);
    ASSERT_EQ(store::ReadRecord(context_.files.p1, Number(n), contact), 0);
    const std::string other = Number(99);
    std::copy(other.begin(), other.end(), contact.begin() + 396);
    ASSERT_EQ(store::WriteRecord(context_.files.p1, Number(n), contact), 0);
  }

  std::string Street(int n) {
    std::vector<Byte> contact(records::kContactBufferSize, 0);
    EXPECT_EQ(store::ReadRecord(context_.files.p1, Number(n), contact), 0);
    return std::string(contact.begin() + 42, contact.begin() + 54);
  }

  testing::TempDir dir_;
  ContactContext context_;
  records::CompanyRecord company_{};
};

TEST_F(PropagateTest, TheWindowNamesEveryContactFromTheSecondOn) {
  EXPECT_EQ(PropagateCompany(context_, company_), 5);
  EXPECT_NE(console::Video().RowText(22).find("Update in progress..."), std::string::npos);
  EXPECT_NE(console::Video().RowText(23).find("Updating Contact Record:        201 Carter"),
            std::string::npos)
      << console::Video().RowText(23);
  for (int n : {41, 81, 121, 161, 201}) EXPECT_EQ(Street(n), "1 New Street") << n;
}

TEST_F(PropagateTest, OneContactIsRewrittenWithoutTheWindow) {
  for (int n : {81, 121, 161, 201}) MoveAway(n);
  EXPECT_EQ(PropagateCompany(context_, company_), 1);
  EXPECT_EQ(console::Video().RowText(22).find("Update in progress"), std::string::npos);
  EXPECT_EQ(Street(41), "1 New Street");
}

// A contact another process holds cannot be rewritten; when this process holds it later and
// lets it go, what the company changed is carried in, and what the contact holds of its own
// stays.
TEST_F(PropagateTest, AContactHeldElsewhereTakesTheChangeWhenItIsLetGo) {
  TheSession().users = 2;
  records::CompanyRecord before{};
  ASSERT_EQ(store::ReadRecord(context_.files.p2, kCompany, before), 0);
  std::vector<Byte> contact(records::kContactBufferSize, 0);
  ASSERT_EQ(store::ReadRecord(context_.files.p1, Number(121), contact), 0);
  const std::string old_street(contact.begin() + 42, contact.begin() + 54);
  const std::string floor = "Floor 2";
  std::copy(floor.begin(), floor.end(), contact.begin() + 72);
  ASSERT_EQ(store::WriteRecord(context_.files.p1, Number(121), contact), 0);

  testing::ChildProcess holder(
      {STORE_TEST_HELPER, "lock", dir_ / "demo/SALES", dir_ / "demo/SALES/P1.DAT", Number(121)});
  ASSERT_EQ(holder.ReadLine(), "0");
  // The company is stored before it is propagated, as the company screen does.
  ASSERT_EQ(store::WriteRecord(context_.files.p2, kCompany, company_), 0);
  EXPECT_EQ(PropagateCompany(context_, company_), 4);
  EXPECT_EQ(Street(121), old_street);
  holder.Write("unlock\n");
  ASSERT_EQ(holder.ReadLine(), "0");

  ASSERT_EQ(store::LockRecord(context_.files.p1, Number(121)), 0);
  ReleaseContact(context_, Number(121), before);
  EXPECT_EQ(Street(121), "1 New Street");
  ASSERT_EQ(store::ReadRecord(context_.files.p1, Number(121), contact), 0);
  EXPECT_EQ(std::string(contact.begin() + 72, contact.begin() + 79), floor);
  // Let go: another process may lock it now.
  testing::ChildProcess next(
      {STORE_TEST_HELPER, "lock", dir_ / "demo/SALES", dir_ / "demo/SALES/P1.DAT", Number(121)});
  EXPECT_EQ(next.ReadLine(), "0");
  next.Write("exit\n");
}

}  // namespace
}  // namespace ov::contacts
