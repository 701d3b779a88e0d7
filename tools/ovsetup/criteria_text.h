// Selection criteria as the task definitions write them (task_definitions.h): conditions
// joined by AND and OR and grouped by parentheses, as in
//
//   27 EQ NY AND (54 EQ LD OR 55 GE 1000.00) AND company 38 GE 1000000.00
//
// A condition is a field number (12 and up: the activity fields and the dictionary's own),
// one of the operators its type offers (criteria/criteria_block.h OperatorsFor) and a value
// (field_values.h): one word, or in double quotes when it is empty, holds a blank, a
// parenthesis or a double quote (written \x22), or is AND or OR. "company" before the
// field number names a field of the company dictionary. AND and OR bind alike, from left
// to right; only parentheses group.
//
// The stored expression names the conditions A, B, C, ... in the order they come, joined
// by AND and OR, or by & and | when the words would not fit its 134 characters.

#ifndef OV_TOOLS_OVSETUP_CRITERIA_TEXT_H_
#define OV_TOOLS_OVSETUP_CRITERIA_TEXT_H_

#include <string>
#include <string_view>

#include "criteria/criteria_block.h"
#include "records/field_dictionary.h"

namespace ov::setup {

// The loaded (extended) dictionaries the field numbers refer to; without the company
// dictionary the criteria have no company conditions.
struct Dictionaries {
  const records::DictionaryBlock* contacts = nullptr;
  const records::DictionaryBlock* companies = nullptr;
};

// The loaded dictionaries of a directory; those it does not have stay empty.
struct LoadedDictionaries {
  records::DictionaryBlock contacts{};
  records::DictionaryBlock companies{};
  Dictionaries in_use;
};

// Loads DDB.SYS and DCB.SYS of `directory` for use, those it has.
void LoadDictionaries(std::string_view directory, LoadedDictionaries* loaded);

// Parses the text into *criteria: the expression, the conditions and their classes ('2' for
// a company condition, else blank). Empty text gives blank criteria. "" or what is wrong.
[[nodiscard]] std::string ParseCriteria(std::string_view text, const Dictionaries& dictionaries,
                                        criteria::Criteria* criteria);

// The text of the criteria; "" for blank ones. Sets *error ("" when none) when the
// expression does not compile or names a condition without a field the dictionaries have.
std::string CriteriaText(const criteria::Criteria& criteria, const Dictionaries& dictionaries,
                         std::string* error);

}  // namespace ov::setup

#endif  // OV_TOOLS_OVSETUP_CRITERIA_TEXT_H_
