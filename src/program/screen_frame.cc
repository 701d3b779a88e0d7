/*
 * Draws the 80 by 25 frame of the full-screen screens, with rows and columns counted from 0.
 * StandardScreenFrame clears the screen, writes the date, the horizontal lines and then the sides,
 * and goes on to the header texts only when there is a title. Colours, organisation and database
 * name come from the session, so they have to be set there beforehand.
 */
#include "program/screen_frame.h"

#include <cstdio>
#include <string>

#include "messages/messages.h"
#include "platform/dos/environment.h"
#include "session/session.h"
#include "ui/calendar_names.h"
#include "ui/screen_writer.h"

namespace ov::program {

namespace {

constexpr int kLastRow = 24;
constexpr int kLastColumn = 79;
constexpr int kDateRow = 1;
constexpr int kDateColumn = 64;
constexpr int kTitleRow = 1;
constexpr int kOrganisationRow = 2;
constexpr int kDatabaseRow = 2;
constexpr int kDatabaseColumn = 2;
constexpr int kCentre = 40;
constexpr int kHeaderRule = 3;
constexpr int kFooterRule = 21;
constexpr int kBottomLine = 23;

// Code page 437 line characters.
constexpr char kHorizontal = static_cast<char>(196);
constexpr char kVertical = static_cast<char>(179);
constexpr char kTopLeft = static_cast<char>(218);
constexpr char kTopRight = static_cast<char>(191);
constexpr char kBottomLeft = static_cast<char>(192);
constexpr char kBottomRight = static_cast<char>(217);
// Named after the side its branch points to, so this one starts a rule line at the left edge and
// kTeeLeft ends it at the right.
constexpr char kTeeRight = static_cast<char>(195);
constexpr char kTeeLeft = static_cast<char>(180);

std::string Line(char left, char right) {
  return left + std::string(kLastColumn - 1, kHorizontal) + right;
}

void WriteCentred(int row, int foreground, const std::string& text) {
  // A text of 30 characters starts at column 40 - 15 = 25; with an odd length the halving rounds
  // down, so 5 characters start at 38.
  ui::WriteTextAt(row, kCentre - static_cast<int>(text.size()) / 2, foreground, text);
}

}  // namespace

std::string DayAndDate(const console::DateTime& today) {
  // Only the presence of the variable counts, not its value.
  const bool day_first = dos::GetEnv("EURODATE").has_value();
  char text[32];
  std::snprintf(
      text, sizeof text, "%3.3s %02d/%02d/%04d", std::string(ui::DayName(today.weekday)).c_str(),
      day_first ? today.day : today.month, day_first ? today.month : today.day, today.year);
  return text;
}

void StandardScreenFrame(std::string_view title) {
  const Session& s = TheSession();
  const console::DateTime today = console::Now();
  const std::string day_and_date = DayAndDate(today);

  ui::ClearRect(0, 0, kLastRow, kLastColumn);
  ui::WriteTextAt(kDateRow, kDateColumn, s.colours.highlight, day_and_date);

  const int normal = s.colours.normal;
  ui::WriteTextAt(0, 0, normal, Line(kTopLeft, kTopRight));
  ui::WriteTextAt(kHeaderRule, 0, normal, Line(kTeeRight, kTeeLeft));
  ui::WriteTextAt(kFooterRule, 0, normal, Line(kTeeRight, kTeeLeft));
  // The bottom line is drawn on row 23 and scrolled down onto row 24, leaving row 23 blank.
  ui::WriteTextAt(kBottomLine, 0, normal, Line(kBottomLeft, kBottomRight));
  ui::ScrollDown(1, kBottomLine, kLastRow, 0, kLastColumn,
                 static_cast<std::uint8_t>(s.colours.window_attribute));
  const std::string bar(1, kVertical);
  // The sides come after the scroll, because row 23 is blank only then; the two rule rows already
  // have their tees at both ends.
  for (int row = 1; row <= kBottomLine; ++row) {
    if (row == kHeaderRule || row == kFooterRule) continue;
    ui::WriteTextAt(row, 0, normal, bar);
    ui::WriteTextAt(row, kLastColumn, normal, bar);
  }

  if (title.empty()) return;
  WriteCentred(kTitleRow, normal, std::string(title));
  WriteCentred(kOrganisationRow, normal, s.organisation_name);
  const int label =
      messages::ShowMessageAt(kDatabaseRow, kDatabaseColumn, normal, kMessageDatabaseLabel);
  ui::WriteTextAt(kDatabaseRow, kDatabaseColumn + label, s.colours.highlight,
                  " " + s.database_name);
  // Written again because a centred title of 49 or more characters reaches column 64 and covers
  // the start of the date.
  ui::WriteTextAt(kDateRow, kDateColumn, s.colours.highlight, day_and_date);
}

}  // namespace ov::program
