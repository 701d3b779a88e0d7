// The output layer on real destinations: files, a port command, a pseudo-terminal as the
// port device, a device that fails every write, and the screen.

#include "external/output.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>

#include "external/output_fixture.h"
#include "external/output_sink.h"
#include "testing/child_process.h"

namespace ov::external {
namespace {

using ov::testing::ReadFile;
using ov::testing::WriteFile;

class OutputLayerTest : public OutputTest {
 protected:
  // Opens, sends the lines and closes; the result of the open.
  static int Print(std::initializer_list<std::string_view> lines) {
    const int opened = OpenOutput();
    for (std::string_view line : lines) SendLine(line);
    (void)CloseOutput();
    return opened;
  }
};

TEST_F(OutputLayerTest, AFileNameWithTwoGreaterThanSignsAppendsAndWithoutReplaces) {
  SetCode(1, "\r\n");
  struct Case {
    std::string file_name;
    std::string expected;
  } cases[] = {
      {"OUT.TXT", "new\r\n"},
      {">>OUT.TXT", "old\r\nnew\r\n"},
      {"  OUT>>.TXT  ", "old\r\nnew\r\n"},
      {"  OUT.TXT", "new\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file_name);
    WriteFile("OUT.TXT", "old\r\n");
    Choose(kToFile, c.file_name);
    EXPECT_EQ(Print({"new"}), 0);
    EXPECT_EQ(ReadFile("OUT.TXT"), c.expected);
    EXPECT_EQ(TheSession().abort_flag, 0);
  }
  Choose(kToFile, ">>NEW.TXT");
  EXPECT_EQ(Print({"first"}), 0);
  EXPECT_EQ(ReadFile("NEW.TXT"), "first\r\n") << "a missing file is created";
}

TEST_F(OutputLayerTest, APdfHoldsThePagesAndLinesReadableAndIsWrittenWhole) {
  SetCode(5, "\x1B(s0B");
  Choose(kToPdf, "LETTER.PDF");
  ASSERT_EQ(OpenOutput(), 0);
  SendLine("Dear Ann,");
  (void)SendCode(5);                 // a printer code is left out
  SendLine("caf\x82 \xC9\xCD\xBB");  // an accent and box corners of code page 437
  (void)SendCode(kCodePageEnd);
  SendLine("Second page");
  EXPECT_FALSE(std::filesystem::exists("LETTER.PDF")) << "written only when complete";
  (void)CloseOutput();
  EXPECT_EQ(TheSession().abort_flag, 0);
  EXPECT_FALSE(std::filesystem::exists("LETTER.PDF.tmp"));
  ASSERT_EQ(
      ov::testing::RunProgram({"/usr/bin/pdftotext", "-layout", "LETTER.PDF", "LETTER.TXT"}, {}),
      0);
  const std::string text = ReadFile("LETTER.TXT");
  EXPECT_NE(text.find("Dear Ann,"), std::string::npos) << text;
  EXPECT_NE(text.find("caf\u00e9 \u2554\u2550\u2557"), std::string::npos) << text;
  EXPECT_NE(text.find("\fSecond page"), std::string::npos) << text;
  ASSERT_EQ(ov::testing::RunProgram({"/usr/bin/pdfinfo", "LETTER.PDF"}, {"", {}, "INFO"}), 0);
  EXPECT_NE(ReadFile("INFO").find("Pages:           2\n"), std::string::npos) << ReadFile("INFO");
  // A PDF that cannot be written asks message 499 and leaves nothing.
  std::filesystem::create_directory("GONE");
  Choose(kToPdf, "GONE\\SUB\\X.PDF");
  ASSERT_EQ(OpenOutput(), 0);
  SendLine("lost");
  Type("x");
  (void)CloseOutput();
  EXPECT_EQ(TheSession().abort_flag, 1);
  EXPECT_EQ(Asked(499), 1);
  EXPECT_TRUE(std::filesystem::is_empty("GONE"));
}

TEST_F(OutputLayerTest, CodesAreSentUpToTheirFirstZeroByteWithByte255AsZero) {
  // Open sends 23, 5 and 9; a line ends with 1; close sends 0 and 23.
  struct Case {
    const char* what;
    int code;
    std::string bytes;
    std::string sent;
  } cases[] = {
      {"thirty blanks send nothing", 23, std::string(30, ' '), ""},
      {"a code that starts with a zero byte sends nothing", 23, std::string("\0AB", 3), ""},
      {"a blank followed by zero bytes is sent", 23, " ", " "},
      {"byte 255 is sent as a zero byte", 5,
       "A\xFF"
       "B",
       std::string("A\0B", 3)},
      {"thirty bytes without a zero", 9, std::string(30, 'q'), std::string(30, 'q')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TheSession().printer_definition.fill(0);
    SetCode(1, "|");
    SetCode(c.code, c.bytes);
    Choose(kToFile, "CODES.TXT");
    EXPECT_EQ(Print({"x"}), 0);
    EXPECT_EQ(ReadFile("CODES.TXT"), c.sent + "x|" + (c.code == 23 ? c.sent : ""));
  }
}

TEST_F(OutputLayerTest, CharactersFrom128To159GoThroughThePrinterTableExceptOnTheScreen) {
  TheSession().printer_table[0x82 - 128] = 'e';
  TheSession().printer_table[0x9F - 128] = 'f';
  const std::string text = "caf\x82 \x9F \xA0 \x7F";
  Choose(kToFile, "TABLE.TXT");
  (void)OpenOutput();
  SendText(text);
  (void)CloseOutput();
  EXPECT_EQ(ReadFile("TABLE.TXT"), "cafe f \xA0 \x7F");

  Choose(kToScreen);
  Type("x");
  (void)OpenOutput();
  SendText(text);
  EXPECT_EQ(forms::RowText(console::Video(), kFirstOutputRow, 1, 10), text);
  (void)CloseOutput();
}

TEST_F(OutputLayerTest, APortCommandReceivesTheBytesOnItsStandardInput) {
  SetCode(1, "\n");
  SetCode(23, "<reset>");
  // What the command writes itself must not reach the screen.
  setenv("OV_LPT2",
         "|fds=$(readlink /proc/$$/fd/1 /proc/$$/fd/2); echo $fds > fds.txt; "
         "tr a-z A-Z > spooled.txt",
         1);
  Choose('2');
  EXPECT_EQ(Print({"one", "two"}), 0);
  EXPECT_EQ(ReadFile("spooled.txt"), "<RESET>ONE\nTWO\n<RESET>");
  EXPECT_EQ(ReadFile("fds.txt"), "/dev/null /dev/null\n");
  EXPECT_EQ(TheSession().abort_flag, 0);
  EXPECT_EQ(Asked(499), 0);
}

TEST_F(OutputLayerTest, APseudoTerminalAsThePortDeviceGetsTheBytesUnchanged) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string slave_name = ptsname(master);
  const int slave = open(slave_name.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  termios raw{};
  ASSERT_EQ(tcgetattr(slave, &raw), 0);
  cfmakeraw(&raw);
  ASSERT_EQ(tcsetattr(slave, TCSANOW, &raw), 0);

  setenv("OV_LPT1", slave_name.c_str(), 1);
  SetCode(0, "\f");
  SetCode(1, "\r\n");
  SetCode(23,
          "\x1B"
          "E");
  TheSession().printer_table[0x81 - 128] = 0xFC;
  layout::PutByte(Definition(), PrinterField("ready test"), '1');
  Choose('1');
  EXPECT_EQ(CheckPrinterReady(), 0) << "a terminal reports no printer status: ready";
  EXPECT_EQ(Print({"Gr\x81\xDF"}), 0);

  const std::string expected =
      "\x1B"
      "EGr\xFC\xDF\r\n\f\x1B"
      "E";
  std::string got;
  char buffer[256];
  while (got.size() < expected.size()) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    ASSERT_GT(n, 0);
    got.append(buffer, n);
  }
  EXPECT_EQ(got, expected);
  close(slave);
  close(master);
}

TEST_F(OutputLayerTest, AFailingWriteAsksMessage499OnceSetsTheAbortFlagAndDropsTheRest) {
  SetCode(0, "\f");
  SetCode(1, "\r\n");
  struct Case {
    const char* what;
    char destination;
    std::string port;
    std::string file_name;
    int opened;
  } cases[] = {
      {"a device that fails every write", '1', "/dev/full", "", 0},
      {"a port command that fails", '3', "|cat > /dev/null; exit 3", "", 0},
      {"a port command that ends before reading", '3', "|exit 0", "", 0},
      {"a file that cannot be made", kToFile, "", "NO-SUCH-DIR\\OUT.TXT", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Type("xyz");
    if (!c.port.empty()) setenv(c.destination == '1' ? "OV_LPT1" : "OV_LPT3", c.port.c_str(), 1);
    Choose(c.destination, c.file_name);
    const int opened = OpenOutput();
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(TheSession().abort_flag, 0) << "the open itself sent nothing";
    // Enough for a command that has ended to fill no pipe unnoticed.
    for (int i = 0; i < 2000; ++i) SendLine(std::string(100, 'a'));
    (void)CloseOutput();
    EXPECT_EQ(Asked(499), 1);
    EXPECT_EQ(TheSession().abort_flag, 1);
  }
}

TEST_F(OutputLayerTest, TheScreenShowsSeventeenLinesAPageAndWaitsWithMessage20) {
  Choose(kToScreen);
  Type("ab");
  EXPECT_EQ(OpenOutput(), 0);
  for (int i = 1; i <= 20; ++i) SendLine("line " + std::to_string(i));
  EXPECT_EQ(CloseOutput(), 'b') << "close asks message 40 and gives its key";
  ASSERT_EQ(keys_->moments().size(), 2u);
  EXPECT_EQ(Asked(20), 1);
  EXPECT_EQ(Asked(40), 1);
  for (int row = kFirstOutputRow; row <= kLastOutputRow; ++row) {
    EXPECT_EQ(keys_->Row(0, row, 1, 8),
              "line " + std::to_string(row - 3) + (row < 13 ? "  " : " "));
  }
  EXPECT_EQ(keys_->Row(1, 4, 1, 7), "line 18");
  EXPECT_EQ(keys_->Row(1, 6, 1, 7), "line 20");
  EXPECT_EQ(keys_->Row(1, 7, 1, 7), "       ");
}

TEST_F(OutputLayerTest, ScreenTextIsCutToEndByColumn78) {
  Choose(kToScreen);
  (void)OpenOutput();
  SendText(std::string(70, 'a'));
  SendText("0123456789");
  EXPECT_EQ(forms::RowText(console::Video(), kFirstOutputRow, 71, 79), "01234567 ");
  (void)CloseOutput();
}

TEST(PortStatusTest, TheParallelPortStatusGivesTheMessageOfItsFirstProblem) {
  // Linux's status bits: 0x08 no error, 0x10 selected, 0x20 out of paper.
  struct Case {
    int status;
    int message;
  } cases[] = {{0x18, 0}, {0x98, 0}, {0x08, 41}, {0x28, 41}, {0x38, 42}, {0x30, 42}, {0x10, 43}};
  for (const Case& c : cases) {
    EXPECT_EQ(PortStatusProblem(c.status), c.message) << "status " << c.status;
  }
}

}  // namespace
}  // namespace ov::external
