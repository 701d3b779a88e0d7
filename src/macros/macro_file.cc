#include "macros/macro_file.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/console/key_names.h"
#include "platform/console/key_script.h"
#include "platform/dos/path_text.h"
#include "platform/dos/streams.h"

namespace ov::macros {

namespace {

using console::KeyScriptReader;
using console::NamedKey;

// Collects definitions into the table as the file's tokens arrive.
class MacroFileParser {
 public:
  explicit MacroFileParser(MacroTable& table) : table_(table) {}

  void Feed(char c) {
    std::optional<KeyScriptReader::Token> token = reader_.Feed(c);
    if (!token) return;
    switch (token->kind) {
      case KeyScriptReader::Token::Kind::kCharacter:
        if (!ignoring_) Store(static_cast<unsigned char>(token->text[0]));
        break;
      case KeyScriptReader::Token::Kind::kOverflow:
        for (char n : token->text) Store(static_cast<unsigned char>(n));
        break;
      case KeyScriptReader::Token::Kind::kName:
        OnName(console::LookupKeyName(token->text));
        break;
    }
  }

 private:
  void OnName(NamedKey key) {
    KeyCode v = key.code;
    if (v == console::kKeyMacroVfld) {
      // The odd marks open a pause, the even ones close it.
      Store(vfld_open_ ? console::kKeyMacroVfldEnd : console::kKeyMacroVfld);
      vfld_open_ = !vfld_open_;
      return;
    }
    if (v > console::kKeyMacroVfld) return Store(v);
    switch (v) {
      case console::kKeyNone:
        valid_ = false;
        return;
      case console::kKeyMacroWait:
        Store(v);
        Store(WaitWord(key.wait_seconds));
        return;
      case console::kKeyMacroBegDef:
        Restart();
        return;
      case console::kKeyMacroEndDef:
        EndDefinition();
        Restart();
        return;
      case console::kKeyMacroTitle:
        ignoring_ = !ignoring_;
        return;
      default:
        Store(v);
    }
  }

  // The word after a WAIT holds the seconds + 256. Seconds below 0 wait nothing; the word is
  // 16 bits wide, so the longest wait is 65535 - 256 seconds.
  static KeyCode WaitWord(int seconds) {
    constexpr int kMaxSeconds = 0xFFFF - 256;
    if (seconds < 0) seconds = 0;
    if (seconds > kMaxSeconds) seconds = kMaxSeconds;
    return static_cast<KeyCode>(seconds + 256);
  }

  // Words 0 ... kWorkBufferWords - 2 hold keys; the last one is kept for the ending zero.
  void Store(KeyCode v) {
    if (words_.size() + 1 >= static_cast<std::size_t>(kWorkBufferWords)) {
      valid_ = false;
      return;
    }
    words_.push_back(v);
  }

  void EndDefinition() {
    if (!valid_ || words_.empty()) return;
    KeyCode trigger = words_[0];
    if (trigger == console::kKeyCtrlEnd || trigger == console::kKeyCtrlHome ||
        trigger == console::kKeyEnter)
      return;
    std::vector<KeyCode> body(words_.begin() + 1, words_.end());
    body.push_back(0);
    table_.AddDefinition(trigger, std::move(body));  // past the 47th it is dropped
  }

  void Restart() {
    words_.clear();
    valid_ = true;
    vfld_open_ = false;
  }

  MacroTable& table_;
  KeyScriptReader reader_;
  std::vector<KeyCode> words_;  // the trigger key, then the body
  bool valid_ = true;
  bool ignoring_ = false;
  bool vfld_open_ = false;
};

// The whole text of a file; nullopt when it cannot be opened or read.
std::optional<std::string> ReadText(const std::string& dos_path) {
  std::FILE* file = dos::OpenStream(dos_path, "r");
  if (file == nullptr) return std::nullopt;
  std::string text;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  bool failed = std::ferror(file) != 0;
  dos::CloseStream(file);
  if (failed) return std::nullopt;
  return text;
}

}  // namespace

MacroTable MacroTableFromText(std::string_view text) {
  MacroTable table;
  MacroFileParser parser(table);
  for (char c : text) parser.Feed(c);
  table.AddBuiltIns();
  return table;
}

MacroTable ReadMacroFile(std::string_view database_dir) {
  constexpr std::string_view kFileName = "OV3.MAC";
  std::optional<std::string> text = ReadText(dos::JoinPath(database_dir, kFileName));
  if (!text) text = ReadText(std::string(kFileName));
  return MacroTableFromText(text.value_or(""));
}

}  // namespace ov::macros
