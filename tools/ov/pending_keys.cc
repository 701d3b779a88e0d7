#include "tools/ov/pending_keys.h"

#include "platform/console/key_names.h"
#include "platform/console/key_script.h"
#include "program/comm_file.h"

namespace ov::launcher {

namespace {

using console::KeyCode;
using Token = console::KeyScriptReader::Token;

// The WAIT word is followed by the seconds + 256, as macro bodies hold them.
constexpr KeyCode kWaitBias = 256;

}  // namespace

std::string ParsePendingKeys(std::string_view text, std::vector<KeyCode>* keys) {
  keys->clear();
  console::KeyScriptReader reader;
  bool in_name = false;
  bool vfld_open = false;
  for (char c : text) {
    if (c == '<') in_name = true;
    const std::optional<Token> token = reader.Feed(c);
    if (!token) continue;
    if (token->kind == Token::Kind::kCharacter) {
      keys->push_back(static_cast<unsigned char>(token->text[0]));
      continue;
    }
    in_name = false;
    if (token->kind == Token::Kind::kOverflow) {
      return "the key name <" + token->text + "... is longer than 20 characters";
    }
    const console::NamedKey named = console::LookupKeyName(token->text);
    switch (named.code) {
      case console::kKeyNone:
        return "<" + token->text + "> is not a key name";
      case console::kKeyMacroBegDef:
      case console::kKeyMacroEndDef:
      case console::kKeyMacroTitle:
        return "<" + token->text + "> belongs in a macro file, not among pending keys";
      case console::kKeyMacroWait:
        keys->push_back(console::kKeyMacroWait);
        keys->push_back(static_cast<KeyCode>(named.wait_seconds + kWaitBias));
        break;
      case console::kKeyMacroVfld:
        keys->push_back(vfld_open ? console::kKeyMacroVfldEnd : console::kKeyMacroVfld);
        vfld_open = !vfld_open;
        break;
      default:
        keys->push_back(named.code);
    }
  }
  if (in_name) return "a key name has no closing >";
  if (keys->size() > program::kMaxPendingKeys) {
    return "more than " + std::to_string(program::kMaxPendingKeys) + " pending keys";
  }
  return "";
}

}  // namespace ov::launcher
