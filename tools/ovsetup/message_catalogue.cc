#include "tools/ovsetup/message_catalogue.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "messages/message_record.h"
#include "platform/coding.h"
#include "platform/console/cp437.h"
#include "tools/ovsetup/catalogue_text.h"

namespace ov::setup {

namespace {

constexpr char kHeader[] =
    "# The messages of the system: ovsetup compiles this file into MESSAGES.SYS, where the\n"
    "# programs find each message by its number.\n"
    "#\n"
    "# One message a line: its number in four digits, one blank, then the text to the end of\n"
    "# the line. The text is a printf-style format: %d, %ld, %c and %x take a number, %s a\n"
    "# text, with the usual flags, widths and precisions (\"%10.10s\"); %% is a percent sign.\n"
    "# A text is at most 85 characters. \"\\\\\" is a backslash and \"\\xNN\" the byte NN in hex\n"
    "# (control characters, and a blank at the end of a text). Characters outside ASCII stand\n"
    "# for the code page 437 bytes that show them. Lines that begin with \"#\", and empty lines,\n"
    "# are ignored; ovsetup writes the file back out in number order with this comment on top.\n"
    "# Message 0 is the prompt line shown under every question.\n";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

constexpr char kBadCharacter[] =
    "a control character or a character without a code page 437 byte (write it as \\xNN)";

// The bytes of a message text as written in the text form; "" or what is wrong.
std::string Unescape(std::string_view written, std::string* text) {
  text->clear();
  std::string plain;  // the UTF-8 characters since the last escape
  auto flush = [&] {
    std::string bytes;
    const bool ok = console::Utf8TextToCp437(plain, &bytes);
    *text += bytes;
    plain.clear();
    return ok;
  };
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (written[i] != '\\') {
      plain += written[i];
      continue;
    }
    if (!flush()) return kBadCharacter;
    if (i + 1 < written.size() && written[i + 1] == '\\') {
      *text += '\\';
      i += 1;
    } else if (i + 3 < written.size() && written[i + 1] == 'x' && HexDigit(written[i + 2]) >= 0 &&
               HexDigit(written[i + 3]) >= 0) {
      const int byte = HexDigit(written[i + 2]) * 16 + HexDigit(written[i + 3]);
      if (byte == 0) return "\\x00 would end the text";
      *text += static_cast<char>(byte);
      i += 3;
    } else {
      return "a \"\\\" begins \"\\\\\" or \"\\xNN\"";
    }
  }
  return flush() ? "" : kBadCharacter;
}

std::string Escape(std::string_view text) {
  std::string written;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\\') {
      written += "\\\\";
    } else if (byte < 0x20 || byte == 0x7F || (byte == ' ' && i + 1 == text.size())) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      written += hex;
    } else {
      written += Cp437ToUtf8(text.substr(i, 1));
    }
  }
  return written;
}

// The message number of a four-digit key, or -1.
int KeyNumber(std::string_view key) {
  if (key.size() != messages::kMessageKeyWidth) return -1;
  int number = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return -1;
    number = number * 10 + (c - '0');
  }
  return number;
}

}  // namespace

std::string ParseMessageCatalogue(std::string_view source, MessageCatalogue* catalogue) {
  catalogue->clear();
  int line_number = 0;
  for (std::string_view line : SplitLines(source)) {
    ++line_number;
    if (line.empty() || line.front() == '#') continue;
    const std::string where = "line " + std::to_string(line_number) + ": ";
    const int number = KeyNumber(line.substr(0, messages::kMessageKeyWidth));
    if (number < 0 ||
        (line.size() > messages::kMessageKeyWidth && line[messages::kMessageKeyWidth] != ' ')) {
      return where + "a message line begins with a four-digit number and a blank";
    }
    std::string text;
    const std::string_view written =
        line.size() > messages::kMessageKeyWidth ? line.substr(messages::kMessageKeyWidth + 1) : "";
    if (std::string error = Unescape(written, &text); !error.empty()) return where + error;
    if (text.size() > messages::kMessageTextMax) {
      return where + "message " + messages::MessageKey(number) + " has " +
             std::to_string(text.size()) + " characters; at most " +
             std::to_string(messages::kMessageTextMax) + " fit";
    }
    if (!catalogue->emplace(number, std::move(text)).second) {
      return where + "message " + messages::MessageKey(number) + " is given twice";
    }
  }
  return "";
}

std::string MessageCatalogueText(const MessageCatalogue& catalogue) {
  std::string text = kHeader;
  for (const auto& [number, message] : catalogue) {
    text += messages::MessageKey(number);
    if (!message.empty()) text += " " + Escape(message);
    text += "\n";
  }
  return text;
}

std::string WriteMessageFile(std::string_view directory, const MessageCatalogue& catalogue) {
  const std::string path = RecordFilePath(directory, messages::kMessageFileName);
  const int size = static_cast<int>(messages::kMessageRecordSize);
  if (store::Status s = store::CreateFile(path, messages::kMessageKeyWidth, size, size); s != 0) {
    return StatusError("create " + path, s);
  }
  OpenRecordFile file(path, store::kOpenNormal);
  if (file.status() != 0) return StatusError("open " + path, file.status());
  for (const auto& [number, message] : catalogue) {
    if (number < 0 || number > messages::kLastMessageNumber ||
        message.size() > messages::kMessageTextMax || message.find('\0') != std::string::npos) {
      return "message " + std::to_string(number) + " cannot be stored";
    }
    const std::string key = messages::MessageKey(number);
    const std::array<Byte, messages::kMessageRecordSize> record =
        messages::MessageRecord(number, message);
    if (store::Status s = store::WriteRecord(file.handle(), key, record); s != 0) {
      return StatusError("write message " + key + " to " + path, s);
    }
  }
  return "";
}

std::string ReadMessageFile(std::string_view directory, MessageCatalogue* catalogue) {
  catalogue->clear();
  const std::string path = RecordFilePath(directory, messages::kMessageFileName);
  OpenRecordFile file(path, store::kOpenReadOnly);
  if (file.status() != 0) return StatusError("open " + path, file.status());
  if (store::Status s = store::Start(file.handle(), 0, ""); s != 0 && s != 4) {
    return StatusError("start " + path, s);
  }
  while (true) {
    std::array<Byte, messages::kMessageRecordSize> record{};
    const store::Status s = store::ReadNext(file.handle(), record);
    if (s == 9) return "";
    if (s != 0) return StatusError("read " + path, s);
    const std::string key = layout::GetText(record, messages::MessageField("number"));
    const int number = KeyNumber(key);
    if (number < 0) return path + ": a record has the key \"" + key + "\", not a message number";
    std::string text = messages::MessageText(record);
    if (text.size() > messages::kMessageTextMax) return path + ": message " + key + " has no end";
    (*catalogue)[number] = std::move(text);
  }
}

std::string CompileMessages(const std::string& source_path, std::string_view directory) {
  std::string source;
  if (!ReadTextFile(source_path, &source)) return source_path + ": cannot be read";
  MessageCatalogue catalogue;
  if (std::string error = ParseMessageCatalogue(source, &catalogue); !error.empty()) {
    return source_path + ": " + error;
  }
  if (catalogue.empty()) {
    const std::size_t lines = std::max<std::size_t>(SplitLines(source).size(), 1);
    return source_path + ": line " + std::to_string(lines) + ": the file holds no messages";
  }
  return WriteMessageFile(directory, catalogue);
}

std::string DecompileMessages(std::string_view directory, const std::string& text_path) {
  MessageCatalogue catalogue;
  if (std::string error = ReadMessageFile(directory, &catalogue); !error.empty()) return error;
  if (!WriteTextFile(text_path, MessageCatalogueText(catalogue))) {
    return text_path + ": cannot be written";
  }
  return "";
}

}  // namespace ov::setup
