// The printer selection screen over the demo installation's PRINTR screen and PARM.SYS.

#include "external/printer_selection.h"

#include <algorithm>
#include <array>
#include <vector>

#include "external/output_fixture.h"
#include "settings/options_record.h"

namespace ov::external {
namespace {

constexpr console::KeyCode kKeyF9 = console::kKeyF1 + 0x800;

class PrinterSelectionTest : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    std::string name = settings::kParmFileName;
    ASSERT_EQ(store::OpenFile(name, store::kOpenNormal, &parm_), 0);
  }
  void TearDown() override {
    (void)store::CloseFile(parm_);
    OutputTest::TearDown();
  }

  // The record of PARM.SYS with that key (empty when there is none).
  std::vector<Byte> Record(const std::string& key) {
    std::vector<Byte> record(4096, 0);
    if (store::ReadRecord(parm_, key, record) != 0) return {};
    record.resize(DecodeFixed16(ConstByteSpan(record)));
    return record;
  }

  // The current definition's code n, up to its first zero byte.
  static std::string Code(int n) {
    return GetText(
        layout::Bytes(ConstByteSpan(TheSession().printer_definition), PrinterField("codes"), n));
  }
  static std::string Text(const char* field) {
    return layout::GetText(ConstByteSpan(TheSession().printer_definition),
                           *layout::FindField(kPrinterFields, field));
  }

  // The printer definition of a printer, as the current one on port 1.
  void UsePrinter(const std::string& id) {
    const std::vector<Byte> record = Record(PrinterKey(id));
    ASSERT_FALSE(record.empty());
    std::copy_n(record.begin(), kPrinterDefinitionSize, Definition().begin());
    Choose('1');
    layout::PutText(Definition(), PrinterField("printer id"), id);
  }

  store::Handle parm_ = 0;
};

TEST_F(PrinterSelectionTest, ScreenOrEmailAfterAPrinterKeepsItsCodes2To25) {
  for (char destination : {'S', 'E'}) {
    SCOPED_TRACE(destination);
    UsePrinter("LASER");
    const std::string keyword = Code(7);
    ASSERT_FALSE(keyword.empty());
    Type(std::string(1, destination) + "<F9>");
    EXPECT_EQ(PrinterSelectionScreen(kCallerReports), kKeyF9);
    EXPECT_EQ(TheSession().printer_definition[0], destination);
    EXPECT_EQ(Code(0), "\f");
    EXPECT_EQ(Code(1), "\r\n");
    EXPECT_EQ(Code(7), keyword);
    EXPECT_EQ(Code(23),
              "\x1B"
              "E");
    const ConstByteSpan between = ConstByteSpan(TheSession().printer_definition).subspan(1, 38);
    EXPECT_TRUE(std::all_of(between.begin(), between.end(), [](Byte b) { return b == 0; }));
  }
}

TEST_F(PrinterSelectionTest, APortTakesItsDefaultPrinterAndThePrintersCodes) {
  std::vector<Byte> options = Record(settings::kOptionsKey);
  ASSERT_FALSE(options.empty());
  layout::PutText(ByteSpan(options), settings::OptionsField("port printer ids"), "LASER", 2);
  ASSERT_EQ(store::WriteRecord(parm_, settings::kOptionsKey, options), 0);

  Choose(' ');
  Type("2<F9>");
  EXPECT_EQ(PrinterSelectionScreen(kCallerLetters), kKeyF9);
  EXPECT_EQ(Text("printer id"), "LASER ");
  EXPECT_EQ(Code(23),
            "\x1B"
            "E");
  EXPECT_EQ(TheSession().printer_definition[39], '1') << "LASER's ready test";
}

TEST_F(PrinterSelectionTest, AMissingPrinterOrFileNameKeepsTheUserOnTheScreen) {
  struct Case {
    const char* what;
    std::string keys;
    int message;
    console::KeyCode result;
  } cases[] = {
      {"a printer without a definition", "1NOPE<F9>x<ESC>", 44, console::kKeyEsc},
      {"a file without a name", "FPLAIN<F9>xOUT.TXT<F9>", 490, kKeyF9},
      {"a digit that is no port has no printer", "7<F9>x<F10>", 0, console::kKeyF10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Choose(' ');
    Type(c.keys);
    EXPECT_EQ(PrinterSelectionScreen(kCallerTaskSteps), c.result);
    if (c.result == kKeyF9) {
      EXPECT_EQ(Text("file name"), "OUT.TXT" + std::string(23, ' '));
    }
    if (c.message == 44) {
      EXPECT_EQ(Asked(44, {"NOPE  "}), 1);
      EXPECT_EQ(Code(1), "") << "the codes are cleared";
    } else if (c.message != 0) {
      EXPECT_EQ(Asked(c.message), 1);
    }
  }
}

TEST_F(PrinterSelectionTest, TheChoiceIsRememberedPerUserAndCaller) {
  Choose(' ');
  Type("FPLAIN<ENTER>>>LOG.TXT<F9>");
  ASSERT_EQ(PrinterSelectionScreen(kCallerActivity), kKeyF9);
  const std::vector<Byte> choices = Record(ChoicesKey("ABC"));
  ASSERT_EQ(choices.size(), kChoicesRecordSize);

  TheSession().printer_definition.fill(' ');
  Type("<F9>");
  EXPECT_EQ(PrinterSelectionScreen(kCallerActivity), kKeyF9);
  EXPECT_EQ(TheSession().printer_definition[0], 'F');
  EXPECT_EQ(Text("file name").substr(0, 9), ">>LOG.TXT");
  EXPECT_EQ(Code(1), "\r\n") << "PLAIN's codes";

  TheSession().printer_definition.fill(' ');
  Type("<F10>");
  EXPECT_EQ(PrinterSelectionScreen(kCallerReports), console::kKeyF10);
  EXPECT_EQ(TheSession().printer_definition[0], ' ') << "nothing remembered for reports";
}

}  // namespace
}  // namespace ov::external
