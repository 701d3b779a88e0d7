#include "platform/console/key_script.h"

namespace ov::console {

std::optional<KeyScriptReader::Token> KeyScriptReader::Feed(char c) {
  if (c == '\n' || c == '\r') return std::nullopt;
  if (c == '<') {
    name_.clear();
    in_name_ = true;
    return std::nullopt;
  }
  if (!in_name_) return Token{Token::Kind::kCharacter, std::string(1, c)};
  if (c == '>') {
    in_name_ = false;
    return Token{Token::Kind::kName, name_};
  }
  if (name_.size() == kMaxName) {
    in_name_ = false;
    return Token{Token::Kind::kOverflow, name_};
  }
  name_ += c;
  return std::nullopt;
}

}  // namespace ov::console
