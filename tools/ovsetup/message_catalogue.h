// The message catalogue: the text of every message number, kept as a text file under data/
// and compiled into MESSAGES.SYS (ui/message_record.h); the text is written back out exactly.
//
// Text form (the same words head data/messages.txt):
//   - one message a line: its number in four digits, one blank, the text to the end of the
//     line (a number alone is an empty text);
//   - "\\" is a backslash and "\xNN" the byte NN in hex: control characters, and a blank
//     that ends the text, are written so;
//   - characters outside ASCII stand for their code page 437 bytes;
//   - lines that begin with "#", and empty lines, are ignored.
// A text is at most 85 bytes. The text form written back has the format comment on top and
// the messages in number order.

#ifndef OV_TOOLS_OVSETUP_MESSAGE_CATALOGUE_H_
#define OV_TOOLS_OVSETUP_MESSAGE_CATALOGUE_H_

#include <map>
#include <string>
#include <string_view>

namespace ov::setup {

// Message number (0-9999) -> text (code page 437 bytes, at most 85).
using MessageCatalogue = std::map<int, std::string>;

// Parses the text form into *catalogue. Returns "" or what is wrong, as "line N: ...".
[[nodiscard]] std::string ParseMessageCatalogue(std::string_view source,
                                                MessageCatalogue* catalogue);

// The text form of a catalogue.
std::string MessageCatalogueText(const MessageCatalogue& catalogue);

// Creates MESSAGES.SYS in `directory` (host or DOS form; replaced when it exists) and writes
// every message. REQUIRES: UPPER.ALT in the current directory (the record manager collates
// keys through it). Returns "" or the failure.
[[nodiscard]] std::string WriteMessageFile(std::string_view directory,
                                           const MessageCatalogue& catalogue);

// Reads every record of MESSAGES.SYS in `directory`. Returns "" or the failure (a record
// whose key is not a four-digit number, or whose text has no end, is one).
[[nodiscard]] std::string ReadMessageFile(std::string_view directory, MessageCatalogue* catalogue);

// The text file at `source_path` into MESSAGES.SYS of `directory`, and back out into the text
// file at `text_path`. Return "" or the failure, naming the file; a text file of no messages
// is one.
[[nodiscard]] std::string CompileMessages(const std::string& source_path,
                                          std::string_view directory);
[[nodiscard]] std::string DecompileMessages(std::string_view directory,
                                            const std::string& text_path);

}  // namespace ov::setup

#endif  // OV_TOOLS_OVSETUP_MESSAGE_CATALOGUE_H_
