// The contacts whose name, company or e-mail address holds a text, in the form of a mail
// client's address query (mutt's query_command): "address<TAB>name<TAB>company" for each.

#ifndef OV_TOOLS_OVQUERY_ADDRESS_QUERY_H_
#define OV_TOOLS_OVQUERY_ADDRESS_QUERY_H_

#include <string>
#include <vector>

#include "records/field_dictionary.h"

namespace ov::query {

struct Match {
  std::string address, name, company;  // UTF-8
};

// The e-mail field of a loaded contact dictionary: the first text field whose name holds
// "MAIL" (any case); 0 when there is none.
int EmailField(const records::DictionaryBlock& dictionary);

// The contacts of P1.DAT in `database_dir` (the current directory's DOS path form) that have
// an e-mail address in field `email` and whose first and last name, company name or address
// contains `text` (UTF-8, without regard to case: the find screen's contains test), in
// record-number order. False, with *problem, when P1.DAT cannot be read.
bool FindAddresses(const std::string& database_dir, const records::DictionaryBlock& dictionary,
                   int email, const std::string& text, std::vector<Match>* matches,
                   std::string* problem);

}  // namespace ov::query

#endif  // OV_TOOLS_OVQUERY_ADDRESS_QUERY_H_
