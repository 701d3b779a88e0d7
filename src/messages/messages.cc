#include "messages/messages.h"

#include <fmt/args.h>
#include <fmt/printf.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>

#include "messages/message_record.h"
#include "platform/coding.h"
#include "session/session.h"
#include "store/record_manager.h"
#include "ui/keyboard.h"
#include "ui/region.h"
#include "ui/screen_writer.h"
#include "ui/wait_for_key.h"

namespace ov::messages {

namespace {

// Where the conversion that starts with the '%' at `start` ends (one past its conversion
// character), or npos when the format ends first. The grammar is C's: flags, width, precision,
// length modifiers, conversion character.
std::size_t ConversionEnd(std::string_view format, std::size_t start) {
  std::size_t i = start + 1;
  while (i < format.size() && std::strchr("-+ #0'", format[i]) != nullptr) ++i;
  while (i < format.size() && (std::isdigit(static_cast<unsigned char>(format[i])) ||
                               format[i] == '*' || format[i] == '.' || format[i] == '$')) {
    ++i;
  }
  while (i < format.size() && std::strchr("hlLqjzt", format[i]) != nullptr) ++i;
  return i < format.size() ? i + 1 : std::string_view::npos;
}

// True when a width or precision of the conversion, written or taken from a '*' argument,
// is larger than a message can show: such a conversion would only cost memory.
bool TooWide(std::string_view conversion, std::span<const MessageArg> args) {
  long long number = 0;
  for (char c : conversion) {
    number = std::isdigit(static_cast<unsigned char>(c)) ? number * 10 + (c - '0') : 0;
    if (number > static_cast<long long>(kMessageMax)) return true;
  }
  for (const MessageArg& arg : args.first(args.size() - 1)) {
    const long long* width = std::get_if<long long>(&arg.value());
    if (width != nullptr && (*width > static_cast<long long>(kMessageMax) ||
                             *width < -static_cast<long long>(kMessageMax))) {
      return true;
    }
  }
  return false;
}

// One conversion with the arguments it takes (those for '*' first), or nullopt when libfmt
// refuses the pair or the conversion is too wide.
std::optional<std::string> FormatConversion(std::string_view conversion,
                                            std::span<const MessageArg> args) {
  if (TooWide(conversion, args)) return std::nullopt;
  fmt::dynamic_format_arg_store<fmt::printf_context> store;
  for (const MessageArg& arg : args) {
    std::visit([&store](const auto& value) { store.push_back(value); }, arg.value());
  }
  try {
    return fmt::vsprintf(fmt::string_view(conversion.data(), conversion.size()), store);
  } catch (const fmt::format_error&) {
    return std::nullopt;
  }
}

std::string Render(std::string_view format, std::span<const MessageArg> args) {
  std::string out;
  std::size_t next_arg = 0;
  std::size_t i = 0;
  while (i < format.size() && out.size() < kMessageMax) {
    if (format[i] != '%') {
      out += format[i++];
      continue;
    }
    const std::size_t end = ConversionEnd(format, i);
    if (end == std::string_view::npos) {
      out += format.substr(i);
      break;
    }
    const std::string_view conversion = format.substr(i, end - i);
    i = end;
    if (conversion == "%%") {
      out += '%';
      continue;
    }
    std::size_t wanted = 1;
    for (char c : conversion) wanted += c == '*';
    // Argument positions ("%2$s") are not taken: a message gives its arguments in order.
    std::optional<std::string> text;
    if (next_arg + wanted <= args.size() && conversion.find('$') == std::string_view::npos) {
      text = FormatConversion(conversion, args.subspan(next_arg, wanted));
    }
    next_arg += wanted;
    out += text.has_value() ? *text : std::string(conversion);
  }
  if (out.size() > kMessageMax) out.resize(kMessageMax);
  return out;
}

// The message buffer shared by every caller, as the system has one.
std::string& MessageBuffer() {
  static std::string buffer;
  return buffer;
}

// The texts read from MESSAGES.SYS, by number; nullopt for a number without a record. Kept
// while the file stays open under one handle: a fresh open (the first, or one after the
// record manager closed its files) starts them again.
struct MessageCache {
  store::Handle handle = 0;
  std::unordered_map<int, std::optional<std::string>> texts;
};

MessageCache& TheMessageCache() {
  static MessageCache cache;
  return cache;
}

// The text of message `number` of the open file `handle`, read on first use; nullopt when
// it has no record. A read that fails otherwise (a busy file) is not kept: the next use
// reads again.
std::optional<std::string> CachedText(store::Handle handle, int number) {
  MessageCache& cache = TheMessageCache();
  const auto known = cache.texts.find(number);
  if (known != cache.texts.end()) return known->second;
  std::array<std::uint8_t, kMessageRecordSize> record{};
  const store::Status status = store::ReadRecord(handle, MessageKey(number), record);
  if (status != 0 && status != store::kKeyNotFound) return std::nullopt;
  std::optional<std::string> text;
  if (status == 0) text = MessageText(record);
  return cache.texts.emplace(number, std::move(text)).first->second;
}

}  // namespace

std::string FormatText(std::string_view format, MessageArgs args) {
  return Render(format, std::span<const MessageArg>(args.begin(), args.size()));
}

const std::string& FormatMessage(int number, MessageArgs args) {
  std::string& buffer = MessageBuffer();
  buffer.clear();

  std::string path = kMessageFileName;
  store::Handle handle = 0;
  const store::Status status = store::OpenFile(path, store::kOpenReadOnly, &handle);
  if (status > 0) {
    buffer = "Unable to open the message file - File Error: " + std::to_string(status);
    return buffer;
  }

  MessageCache& cache = TheMessageCache();
  if (status == 0 || handle != cache.handle) {
    cache.handle = handle;
    cache.texts.clear();
  }

  // A number of more than four digits would be cut to another message's key by the record
  // manager, so it is missing like any number without a record.
  const bool numbered = number >= 0 && number <= kLastMessageNumber;
  const std::optional<std::string> text =
      numbered ? CachedText(handle, number) : std::optional<std::string>();
  if (!text.has_value()) {
    buffer = "Message " + (numbered ? MessageKey(number) : std::to_string(number)) + " is missing";
    return buffer;
  }

  buffer = FormatText(*text, args);
  return buffer;
}

int ShowMessageAt(int row, int column, int foreground, int number, MessageArgs args) {
  const std::string& text = FormatMessage(number, args);
  ui::WriteTextAt(row, column, foreground, text);
  return static_cast<int>(text.size());
}

void ClearMessageLines() { ui::ClearRect(kMessageRow, 1, kPromptRow, console::kColumns - 2); }

int ShowOnMessageLine(int number, MessageArgs args) {
  return ShowMessageAt(kMessageRow, kMessageColumn, TheSession().colours.message, number, args);
}

console::KeyCode Ask(int number, MessageArgs args) {
  const int colour = TheSession().colours.message;
  std::unique_ptr<ui::SavedRegion> saved = ui::SaveRegion(0, kMessageRow, 2, console::kColumns);
  ClearMessageLines();
  ShowMessageAt(kMessageRow, kMessageColumn, colour, number, args);
  const int length = ShowMessageAt(kPromptRow, kMessageColumn, colour, kMessagePrompt);
  ui::WaitForKey(kPromptRow, length + kMessageColumn);
  const console::KeyCode key = ui::GetKey();
  ui::RestoreRegion(std::move(saved));
  return key;
}

}  // namespace ov::messages
