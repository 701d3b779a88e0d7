// The preferences: the buffer built from the session and taken back, and the screen end to
// end through ov, with the settings the run writes back into the comm file.

#include "preferences/preferences.h"

#include <gtest/gtest.h>

#include <string>

#include "program/comm_file.h"
#include "testing/programs.h"
#include "testing/temp_dir.h"

namespace ov::preferences {
namespace {

std::string Text(const PreferenceBuffer& buffer) {
  return std::string(buffer.begin(), buffer.end());
}

PreferenceBuffer Buffer(std::string_view text) {
  PreferenceBuffer buffer{};
  for (std::size_t i = 0; i < kPreferencesSize; ++i) buffer[i] = static_cast<Byte>(text[i]);
  return buffer;
}

TEST(PreferencesTest, TheBufferShowsTheSessionAndTakesBackWhatWasTyped) {
  Session s;
  s.colours = {7, 11, 15, 14, 1, 16};
  EXPECT_EQ(Text(BuildPreferences(s)), " 7111514 1IN10N");
  s.formal_salutation = 1;
  s.dialer = 1;
  s.com_port = 1;
  s.follow_up_rule = 3;
  s.letter_logging = 1;
  EXPECT_EQ(Text(BuildPreferences(s)), " 7111514 1FY23Y");
  // A colour of three digits (blinking, bit 7) keeps the switches in their places: the
  // dialer stays off.
  s.colours.background = 135;
  s.dialer = 0;
  EXPECT_EQ(Text(BuildPreferences(s)), " 711151435FN23Y");
  s.dialer = 1;
  // A port that was never found shows as COM1.
  s.com_port = -1;
  EXPECT_EQ(Text(BuildPreferences(s)).substr(12, 1), "1");

  const struct {
    const char* typed;
    Colours colours;
    int formal, dialer, port, rule, letters;
  } cases[] = {
      {"0000000007FN00N", {0, 0, 0, 0, 7, 112}, 1, 0, 0, 0, 0},
      {"1411151301IY25Y", {14, 11, 15, 13, 1, 16}, 0, 1, 1, 5, 1},
      {" 7 3 914 2I 19 ", {7, 3, 9, 14, 2, 32}, 0, 1, 0, 9, 1},
  };
  for (const auto& c : cases) {
    Session taken;
    TakePreferences(Buffer(c.typed), &taken);
    const Colours& got = taken.colours;
    EXPECT_EQ((std::array{got.normal, got.label, got.highlight, got.message, got.background,
                          got.window_attribute}),
              (std::array{c.colours.normal, c.colours.label, c.colours.highlight, c.colours.message,
                          c.colours.background, c.colours.window_attribute}))
        << c.typed;
    EXPECT_EQ(taken.formal_salutation, c.formal) << c.typed;
    EXPECT_EQ(taken.dialer, c.dialer) << c.typed;
    EXPECT_EQ(taken.com_port, c.port) << c.typed;
    EXPECT_EQ(taken.follow_up_rule, c.rule) << c.typed;
    EXPECT_EQ(taken.letter_logging, c.letters) << c.typed;
  }
}

class PreferencesScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(testing::MakeDemo(dir_ / "demo"), 0); }

  // Runs the screen under `keys` with a comm file of blue colours kept afterwards; the
  // colours, the window attribute and the switches the run left in the comm file.
  std::string Run(const std::string& keys) {
    const std::string comm = dir_ / "comm";
    std::vector<std::string> argv = {testing::OvPath(), "--system", dir_ / "demo",
                                     "--comm",          comm,       "--keep-comm"};
    for (const std::string& arg : testing::ScreenChildUnderOv("preferences")) argv.push_back(arg);
    const int code = testing::RunProgram(
        argv, {dir_.path().string(), {"OV_CONSOLE=headless"}, dir_ / "out"}, keys);
    EXPECT_EQ(code, 0) << testing::ReadFile(dir_ / "out.err");
    result_ = testing::ReadFile(dir_ / "out.err");
    const std::string image = testing::ReadFile(comm);
    EXPECT_EQ(image.size(), program::kCommFileSize);
    const ConstByteSpan bytes(reinterpret_cast<const Byte*>(image.data()), image.size());
    std::string words;
    using program::CommFileField;
    const layout::Field fields[] = {
        CommFileField("normal colour"),     CommFileField("label colour"),
        CommFileField("highlight colour"),  CommFileField("message colour"),
        CommFileField("background colour"), CommFileField("window attribute"),
        CommFileField("formal salutation"), CommFileField("follow-up rule"),
    };
    for (const layout::Field& field : fields) {
      words += std::to_string(layout::GetSignedWord(bytes, field)) + " ";
    }
    return words;
  }

  testing::TempDir dir_;
  std::string result_;
};

TEST_F(PreferencesScreenTest, MonochromeThenF10LeavesItsColoursInTheCommFile) {
  EXPECT_EQ(Run("<F3><F10>"), "0 0 0 0 7 112 0 0 ");
  EXPECT_EQ(result_, "accepted\n");
}

TEST_F(PreferencesScreenTest, EscAfterTheColourDefaultsKeepsTheOldColours) {
  // ov's first run: blue colours.
  EXPECT_EQ(Run("<F4><ESC>"), "7 11 15 14 1 16 0 0 ");
  EXPECT_EQ(result_, "left\n");
}

TEST_F(PreferencesScreenTest, TypedSwitchesAreWrittenBack) {
  // Over the five colours to the salutation ("F" fills it: on to the dialer), then over the
  // port to the follow-up rule.
  EXPECT_EQ(Run("<DN><DN><DN><DN><DN>F<DN><DN>4<F10>"), "7 11 15 14 1 16 1 4 ");
}

}  // namespace
}  // namespace ov::preferences
