// The key syntax of the macro file and of the headless console's input: every character
// stands for itself, "<" starts a name and ">" ends it. Line ends are not keys.

#ifndef OV_PLATFORM_CONSOLE_KEY_SCRIPT_H_
#define OV_PLATFORM_CONSOLE_KEY_SCRIPT_H_

#include <optional>
#include <string>

namespace ov::console {

class KeyScriptReader {
 public:
  static constexpr std::size_t kMaxName = 20;

  struct Token {
    enum class Kind {
      kCharacter,  // `text` is one character outside a name
      kName,       // `text` is a complete name, without the brackets
      kOverflow,   // a name grew past kMaxName: `text` holds its first kMaxName characters,
                   // to be taken as ordinary keys; the character that overflowed is lost
    };
    Kind kind;
    std::string text;
  };

  // Feeds one byte of the text; returns the token it completes, if any. Line feeds and
  // carriage returns give nothing (the macro file is a text file; its line ends are not keys).
  std::optional<Token> Feed(char c);

 private:
  bool in_name_ = false;
  std::string name_;
};

}  // namespace ov::console

#endif  // OV_PLATFORM_CONSOLE_KEY_SCRIPT_H_
