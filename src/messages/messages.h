// Messages by number: every sentence the programs show is a record of MESSAGES.SYS
// (message_record.h), found by its number and formatted with the caller's arguments.
//
// Message texts are printf-style formats read from a data file, so they are never handed to
// the C library: each conversion is formatted on its own with libfmt's printf functions and
// its typed argument. A conversion whose argument is missing or of the wrong kind (a number
// for "%s", a text for "%d"), or that is malformed, is shown as written; nothing crashes.

#ifndef OV_MESSAGES_MESSAGES_H_
#define OV_MESSAGES_MESSAGES_H_

#include <concepts>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include "platform/console/keys.h"

namespace ov::messages {

// Message numbers the toolkit uses, and those several modules show: each number has its
// one name here or in the one module that shows it.
constexpr int kMessagePrompt = 0;           // the standing prompt line under a question
constexpr int kMessageStopGoOnOrBack = 18;  // Esc stops, other keys go on (PgUp: back)
constexpr int kMessageChooseOrMore = 19;    // a letter chooses, PgUp, Esc, others: more
constexpr int kMessageGoOnOrStop = 20;      // any key goes on, Esc stops
constexpr int kMessageNothingToList = 21;   // there is nothing to list
constexpr int kMessageNoMemory = 30;        // not enough memory for a window or buffer
constexpr int kMessageHelpLast = 35;        // help page with a previous page only
constexpr int kMessageHelpFirst = 36;       // help page with a next page only
constexpr int kMessageHelpMiddle = 37;      // help page with both
constexpr int kMessageChooseLastPage = 73;  // the end: a letter chooses, PgUp, others leave
constexpr int kMessageDelete = 82;          // delete this record? Y deletes
constexpr int kMessageSearching = 119;      // searching, please wait
constexpr int kMessageDiscard = 137;        // leave without saving the changes? Y leaves
constexpr int kMessagePrinting = 149;       // printing, please wait
constexpr int kMessageBelowLastLine = 163;  // an editor's cursor below the last line
constexpr int kMessageInUse = 486;          // record %s is in use by another user
constexpr int kMessageWriteFailed = 499;    // the output cannot be written
constexpr int kMessageText = 9999;          // "%s": shows its one argument

// The message lines: a message on row 22 from column 2, the prompt under it on row 23.
constexpr int kMessageRow = 22;
constexpr int kPromptRow = 23;
constexpr int kMessageColumn = 2;

// The longest formatted message; longer results are cut.
constexpr std::size_t kMessageMax = 132;

// One argument of a message: a number (for %d, %ld, %c, %x ...) or a text (for %s). Texts
// end at their first NUL, as C strings do, so fixed-width fields may be passed whole.
class MessageArg {
 public:
  template <std::integral T>
  MessageArg(T number) : value_(static_cast<long long>(number)) {}
  MessageArg(std::string_view text) : value_(std::string(text.substr(0, text.find('\0')))) {}
  MessageArg(const std::string& text) : MessageArg(std::string_view(text)) {}
  MessageArg(const char* text) : MessageArg(std::string_view(text != nullptr ? text : "")) {}

  const std::variant<long long, std::string>& value() const { return value_; }

 private:
  std::variant<long long, std::string> value_;
};

using MessageArgs = std::initializer_list<MessageArg>;

// Formats a printf-style format with the arguments, conversion by conversion, into at most
// kMessageMax characters. Arguments beyond those the format uses are ignored.
std::string FormatText(std::string_view format, MessageArgs args);

// The text of message `number` formatted with the arguments, in the one shared message
// buffer: valid until the next message is formatted. MESSAGES.SYS is opened read-only on first
// use and stays open; each message's record (or its absence) is read once and kept while the
// file stays open, so a MESSAGES.SYS changed under a running program is seen after the record
// manager has closed its files (CloseAll), not before. When it cannot be opened the text is "Unable
// to open the message file - File Error: <status>"; when the number has no record (or lies outside
// 0-9999) it is "Message <nnnn> is missing".
const std::string& FormatMessage(int number, MessageArgs args = {});

// Formats message `number` and writes it at (row, column) in `foreground` on the background
// colour (TextAttribute). Returns the number of characters written.
int ShowMessageAt(int row, int column, int foreground, int number, MessageArgs args = {});

// Clears the message lines (rows 22-23, columns 1-78).
void ClearMessageLines();

// ShowMessageAt on the message line (row 22, column 2) in the message colour.
int ShowOnMessageLine(int number, MessageArgs args = {});

// Asks a question on the message lines: saves rows 22-23, clears them, shows message `number`
// on row 22 and the standing prompt (message 0) on row 23 in the message colour, waits for a
// key with the clock running (cursor after the prompt), takes it with GetKey() so that macros
// can answer, restores rows 22-23 (bringing the function-key bar back) and returns the key.
// What the key means is the caller's business.
console::KeyCode Ask(int number, MessageArgs args = {});

}  // namespace ov::messages

#endif  // OV_MESSAGES_MESSAGES_H_
