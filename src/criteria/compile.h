// Verifying and compiling the expression of selection criteria.
//
// The compiled form is a byte string of at most 135 bytes: a condition index 0 to 25
// (A = 0), '&' (and), '|' (or), '+' (opening parenthesis), '-' (closing parenthesis), ended
// by '$'.

#ifndef OV_CRITERIA_COMPILE_H_
#define OV_CRITERIA_COMPILE_H_

#include <string>

#include "platform/coding.h"

namespace ov::criteria {

constexpr Byte kAnd = '&';
constexpr Byte kOr = '|';
constexpr Byte kOpen = '+';
constexpr Byte kClose = '-';
constexpr Byte kEnd = '$';
constexpr int kMessageCriteriaError = 113;

// Where compiling stopped.
struct CompileError {
  int number = 0;      // 0: compiled; else 1 to 17
  std::string word;    // the word at fault
  std::size_t at = 0;  // its offset in the text
};

// Compiles the expression text (words separated by blanks, zero bytes and parentheses; a
// word is at most 20 characters). Errors:
//    1 AND, 2 OR, 4 & or | not after a letter or ")"; 3 a word of two or more characters
//    that is neither AND nor OR; 5 a single character that is no letter, & or |; 6 a letter
//    not at the start, after an operator or after "("; 7 ")" without an open "("; 8 a word
//    of more than one character glued to ")"; 9 a letter glued to ")" not after an operator
//    or "("; 10 ")" not after a letter or ")"; glued to "(" must be AND, OR, & or | after a
//    letter or ")": 11 a letter, 12 AND, 13 OR, 14 & or | elsewhere, 15 any other word;
//    16 a word of more than 20 characters; 17 an unclosed "(".
// Letters and the words are taken in either case. On 0 *compiled holds the compiled form.
CompileError CompileExpression(ConstByteSpan text, std::string* compiled);

// Shows message 113 for an error: its number, the word and the 10 characters of the text
// from the word on.
void ShowCompileError(const CompileError& error, ConstByteSpan text);

// CompileExpression, showing message 113 when it fails. True when it compiled.
bool CompileCriteria(ConstByteSpan text, std::string* compiled);

}  // namespace ov::criteria

#endif  // OV_CRITERIA_COMPILE_H_
