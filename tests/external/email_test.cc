// E-mail output: the form, the entry appended to the gateway log, recipients and groups, the
// message file, and the log's lock.

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <vector>

#include "external/email_records.h"
#include "external/file_locks.h"
#include "external/gateway_log.h"
#include "external/output.h"
#include "external/output_fixture.h"
#include "platform/dos/path.h"
#include "testing/child_process.h"

namespace ov::external {
namespace {

using ov::testing::ReadFile;

class EmailTest : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    Choose(kToEmail);
  }

  // Writes a recipient (members empty) or a group (members given) into EMAIL.SYS.
  static void PutRecipient(std::string_view id, std::string_view name, std::string_view address,
                           const std::vector<std::string>& members = {}) {
    std::string path = kEmailFileName;
    store::Handle email;
    ASSERT_EQ(store::OpenFile(path, store::kOpenNormal, &email), 0);
    std::array<Byte, kRecipientSize> r{};
    const ByteSpan record(r);
    EncodeFixed16(record, kRecipientSize);
    layout::PutText(record, RecipientField("key"), RecipientKey(id));
    layout::PutText(record, RecipientField("name"), name);
    layout::PutText(record, RecipientField("address"), address);
    layout::PutByte(record, RecipientField("group"), members.empty() ? 'N' : 'Y');
    for (int i = 0; i < kGroupMembers; ++i) {
      layout::PutText(record, RecipientField("members"),
                      i < static_cast<int>(members.size()) ? members[i] : "", i);
    }
    ASSERT_EQ(store::WriteRecord(email, RecipientKey(id), record), 0);
    ASSERT_EQ(store::CloseFile(email), 0);
  }

  // The message files of the user in the current directory.
  static std::vector<std::string> MessageFiles() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("e") && name.ends_with("mABC.txt")) names.push_back(name);
    }
    return names;
  }

  static std::string Padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
  }
};

// F2 clears the demo form; then recipients, subject and the first message line, and F9.
constexpr char kFillIn[] =
    "<F2>LOOP<ENTER>NOBODY<ENTER><ENTER><ENTER><ENTER><ENTER><ENTER><ENTER><ENTER><ENTER>"
    "Weekly figures<ENTER>See below<F9>";

TEST_F(EmailTest, AnEntryNamesTheMessageFileSubjectLinesAndEveryMemberOfNestedGroups) {
  // LOOP holds itself, the demo's ALL (REPS, then OFFICE), a blank member and OFFICE again.
  PutRecipient("LOOP", "Loop", "", {"LOOP", "ALL", "", "OFFICE"});
  Type(std::string(kFillIn) + "x");
  ASSERT_EQ(OpenOutput(), 0);
  EXPECT_EQ(TheSession().abort_flag, 0);
  EXPECT_EQ(Asked(330, {"NOBODY"}), 1);
  SendLine("Report line");
  SendCode(kCodePageEnd);
  (void)CloseOutput();

  const std::vector<std::string> files = MessageFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(ReadFile(files[0]), "Report line\r\n\f");

  const auto d = [&](std::string id, std::string name, std::string address) {
    return "D" + Padded(id, 7) + Padded(name, 30) + Padded(address, 38) + "\r\n";
  };
  const std::string expected =
      "F" + dos::CurrentDirectory() + "\\" + files[0] + "\r\n" + "S" +
      Padded("Weekly figures", 60) + "\r\n" + "M1" + Padded("See below", 30) + "\r\n" + "M2" +
      Padded("", 30) + "\r\n" + "M3" + Padded("", 30) + "\r\n" + "M4" + Padded("", 30) + "\r\n" +
      d("JSMITH", "Jane Smith", "jane.smith@demo-sales.example.com") +
      d("RKLINE", "Robert Kline", "robert.kline@demo-sales.example.com") +
      d("MLOPEZ", "Maria Lopez", "maria.lopez@demo-sales.example.com") +
      d("TNGUYEN", "Thomas Nguyen", "thomas.nguyen@demo-sales.example.com") +
      d("OFFICE", "Sales office", "office@demo-sales.example.com") +
      d("OFFICE", "Sales office", "office@demo-sales.example.com") + "ZTerminate\r\n";
  EXPECT_EQ(ReadFile("EMAILABC.LOG"), expected);

  // The next e-mail offers what was sent; a second one appends its own entry.
  Type("<F9>");
  ASSERT_EQ(OpenOutput(), 0);
  (void)CloseOutput();
  EXPECT_EQ(MessageFiles().size(), 2u);
  EXPECT_EQ(ReadFile("EMAILABC.LOG").size(), 2 * expected.size());
}

TEST_F(EmailTest, TheEntryGoesThroughThePrinterTableAndTheMessageFileToo) {
  TheSession().printer_table[0x82 - 128] = 0xE9;
  std::string path = kEmailFileName;
  store::Handle email;
  ASSERT_EQ(store::OpenFile(path, store::kOpenNormal, &email), 0);
  std::array<Byte, kEmailFormSize> form{};
  ASSERT_EQ(store::ReadRecord(email, kEmailFormKey, form), 0);
  layout::PutText(ByteSpan(form), EmailFormField("subject"), "Caf\x82 order");
  ASSERT_EQ(store::WriteRecord(email, kEmailFormKey, form), 0);
  ASSERT_EQ(store::CloseFile(email), 0);
  Type("<F9>");
  ASSERT_EQ(OpenOutput(), 0);
  SendLine("Cr\x82me");
  (void)CloseOutput();
  EXPECT_NE(ReadFile("EMAILABC.LOG").find("\r\nSCaf\xE9 order "), std::string::npos);
  EXPECT_EQ(ReadFile(MessageFiles().at(0)), "Cr\xE9me\r\n");
}

TEST_F(EmailTest, TheAnonymousUserWritesTheCommonLog) {
  TheSession().user_id = "NNN";
  Type("<F9>");
  ASSERT_EQ(OpenOutput(), 0);
  (void)CloseOutput();
  EXPECT_TRUE(std::filesystem::exists("EMAIL.LOG"));
  EXPECT_FALSE(std::filesystem::exists("EMAILNNN.LOG"));
}

TEST_F(EmailTest, AFailedOpenSetsTheAbortFlagAndLeavesNothingBehind) {
  struct Case {
    const char* what;
    std::string keys;
    int message;
    char destination_after;
  } cases[] = {
      {"Esc at the form", "<ESC>", 0, kToEmail},
      {"no recipient", "<F2><F9>x", 329, kToScreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Choose(kToEmail);
    Type(c.keys);
    EXPECT_EQ(OpenOutput(), 1);
    EXPECT_EQ(TheSession().abort_flag, 1);
    if (c.message != 0) {
      EXPECT_EQ(Asked(c.message), 1);
    }
    EXPECT_EQ(TheSession().printer_definition[0], c.destination_after);
    (void)CloseOutput();
    EXPECT_TRUE(MessageFiles().empty());
    EXPECT_FALSE(std::filesystem::exists("EMAILABC.LOG") &&
                 std::filesystem::file_size("EMAILABC.LOG") > 0);
  }
}

TEST_F(EmailTest, WithoutEmailSysTheOutputGoesToTheScreen) {
  std::filesystem::remove(kEmailFileName);
  Type("x");
  EXPECT_EQ(OpenOutput(), 1);
  EXPECT_EQ(Asked(328), 1);
  EXPECT_EQ(TheSession().abort_flag, 1);
  EXPECT_EQ(TheSession().printer_definition[0], kToScreen);
}

TEST_F(EmailTest, ALockedLogAsksMessage80ForAKeyAndEscGivesUp) {
  // A single user locks the log too: the gateway takes entries out under the same lock.
  for (int users : {2, 1}) {
    SCOPED_TRACE(users);
    TheSession().users = users;
    Choose(kToEmail);
    const int held = open("EMAILABC.LOG", O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(held, 0);
    ASSERT_TRUE(LockFirstByte(held));
    // A key pressed while the lock fails asks message 80: a key tries again, Esc gives up.
    Type("<F9>abc<ESC>");
    EXPECT_EQ(OpenOutput(), 1);
    EXPECT_EQ(Asked(80), 2);
    EXPECT_EQ(TheSession().abort_flag, 1);
    EXPECT_EQ(TheSession().printer_definition[0], kToScreen);
    EXPECT_TRUE(MessageFiles().empty());
    EXPECT_EQ(std::filesystem::file_size("EMAILABC.LOG"), 0u);
    close(held);

    Choose(kToEmail);
    Type("<F9>");
    EXPECT_EQ(OpenOutput(), 0) << "the lock is free again";
    (void)CloseOutput();
    EXPECT_GT(std::filesystem::file_size("EMAILABC.LOG"), 0u);
    for (const std::string& file : MessageFiles()) std::filesystem::remove(file);
  }
}

TEST_F(EmailTest, AMessageFileIsLockedWhileItIsWritten) {
  Type("<F9>");
  ASSERT_EQ(OpenOutput(), 0);
  const std::vector<std::string> files = MessageFiles();
  ASSERT_EQ(files.size(), 1u);
  const int fd = open(files[0].c_str(), O_RDONLY);
  EXPECT_TRUE(WriteLockedElsewhere(fd));
  (void)CloseOutput();
  EXPECT_FALSE(WriteLockedElsewhere(fd));
  close(fd);
}

TEST(GatewayLogTest, NamesAndLines) {
  EXPECT_EQ(GatewayLogName("ABC"), "EMAILABC.LOG");
  EXPECT_EQ(GatewayLogName("NNN"), "EMAIL.LOG");
  EXPECT_EQ(MessageFileName(7, "AB "), "e007mAB.txt");
  EXPECT_EQ(MessageFileName(123, "NNN"), "e123mNNN.txt");
  // In the root directory the directory already ends in a backslash: the line holds two.
  EXPECT_EQ(FileLine("C:\\", "e001mABC.txt"), "FC:\\\\e001mABC.txt");
  EXPECT_EQ(FileLine("C:\\OV", "e001mABC.txt"), "FC:\\OV\\e001mABC.txt");
}

}  // namespace
}  // namespace ov::external
