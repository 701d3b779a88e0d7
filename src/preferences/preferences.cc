#include "preferences/preferences.h"

#include <algorithm>
#include <cstdio>

#include "forms/form.h"
#include "forms/form_fields.h"
#include "records/screen_definition.h"
#include "ui/paint.h"

namespace ov::preferences {
namespace {

constexpr std::size_t kColoursEnd = 10;
constexpr std::size_t kSalutation = 10, kDialer = 11, kPort = 12, kRule = 13, kLetters = 14;

int TwoDigits(const PreferenceBuffer& buffer, std::size_t at) {
  int value = 0;
  for (std::size_t i = at; i < at + 2; ++i) {
    if (buffer[i] >= '0' && buffer[i] <= '9') value = value * 10 + (buffer[i] - '0');
  }
  return value;
}

int Digit(Byte c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

void PutColours(PreferenceBuffer& buffer, std::string_view colours) {
  for (std::size_t i = 0; i < kColoursEnd; ++i) buffer[i] = static_cast<Byte>(colours[i]);
}

}  // namespace

PreferenceBuffer BuildPreferences(const Session& session) {
  const Colours& c = session.colours;
  PreferenceBuffer buffer{};
  // Each colour fills its own two positions ("%2d"), so that a colour of more than two
  // digits cannot push the switches out of place; such a colour shows its last two digits.
  const int colours[] = {c.normal, c.label, c.highlight, c.message, c.background};
  for (std::size_t i = 0; i < std::size(colours); ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "%2d", colours[i] >= 0 ? colours[i] % 100 : 0);
    buffer[2 * i] = static_cast<Byte>(text[0]);
    buffer[2 * i + 1] = static_cast<Byte>(text[1]);
  }
  const std::string_view switches = "FN00N";
  std::copy(switches.begin(), switches.end(), buffer.begin() + kColoursEnd);
  buffer[kSalutation] = session.formal_salutation != 0 ? 'F' : 'I';
  if (session.dialer != 0) buffer[kDialer] = 'Y';
  const int port = session.com_port == 1 ? 2 : 1;
  buffer[kPort] = static_cast<Byte>('0' + port);
  buffer[kRule] = static_cast<Byte>('0' + (session.follow_up_rule % 10 + 10) % 10);
  buffer[kLetters] = session.letter_logging != 0 ? 'Y' : 'N';
  return buffer;
}

void TakePreferences(const PreferenceBuffer& buffer, Session* session) {
  session->formal_salutation = buffer[kSalutation] == 'F' ? 1 : 0;
  session->dialer = buffer[kDialer] != 'N' ? 1 : 0;
  session->com_port = buffer[kPort] == '2' ? 1 : 0;
  session->follow_up_rule = Digit(buffer[kRule]);
  session->letter_logging = buffer[kLetters] != 'N' ? 1 : 0;
  Colours& c = session->colours;
  c.normal = TwoDigits(buffer, 0);
  c.label = TwoDigits(buffer, 2);
  c.highlight = TwoDigits(buffer, 4);
  c.message = TwoDigits(buffer, 6);
  c.background = TwoDigits(buffer, 8);
  c.window_attribute = c.background * 16;
}

bool RunPreferences(store::Handle control) {
  Session& session = TheSession();
  if (records::LoadScreenDefinition(control, kPreferencesScreen, session.country_code) != 0) {
    return false;
  }
  PreferenceBuffer buffer = BuildPreferences(session);
  const forms::RecordBuffers buffers = {ByteSpan(buffer), {}, {}, {}};
  ui::PaintScreen();
  forms::ShowFields(0, 0, buffers);
  forms::FormCursor cursor;
  int start = 0;
  while (true) {
    const console::KeyCode key = forms::Form(0, 0, start, cursor, buffers);
    start = cursor.next;
    if (key == console::kKeyEsc) return false;
    if (key == console::FunctionKey(10)) {
      TakePreferences(buffer, &session);
      return true;
    }
    if (key == console::FunctionKey(3) || key == console::FunctionKey(4)) {
      PutColours(buffer, key == console::FunctionKey(3) ? kMonochromeColours : kColourColours);
      forms::ShowFields(0, 0, buffers);
    }
  }
}

}  // namespace ov::preferences
