// Finding the contact an imported line stands for: by the fields the definition marks 'P'
// (they identify the contact) and 'Y' (they must match too), and, when the definition asks
// for it, by duplicates: the same e-mail address, or the same name and company with case,
// blanks and punctuation ignored.

#ifndef OV_IMPORT_CONTACT_MATCHER_H_
#define OV_IMPORT_CONTACT_MATCHER_H_

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "import/import_definition.h"
#include "import/record_sink.h"
#include "records/field_dictionary.h"

namespace ov::import {

// The imported values by field number; a field the line does not feed has none.
using FieldValues = std::map<int, std::string>;

class ContactMatcher {
 public:
  ContactMatcher(const ImportDefinition& definition, const records::DictionaryBlock& contacts,
                 RecordSink& sink);

  // Reads every contact once to learn their duplicate keys (only when the definition asks
  // for duplicates).
  void LearnContacts();
  // Notes a contact written by this import.
  void Learn(ConstByteSpan contact);

  // The record number of the contact the values stand for, or "" when none is found. With
  // no 'P' or 'Y' field holding a value (and no duplicate), none is found.
  std::string Find(const FieldValues& values);
  // The record number of the contact whose record number the value is (normalised), or "".
  std::string FindByNumber(std::string_view value);

 private:
  bool Matches(const FieldValues& values, ConstByteSpan contact) const;
  std::string FindByFields(const FieldValues& values);
  std::vector<std::string> DuplicateKeys(ConstByteSpan contact) const;
  std::vector<std::string> DuplicateKeys(const FieldValues& values) const;
  std::string ValueOf(const FieldValues& values, std::size_t offset) const;

  const ImportDefinition& definition_;
  const records::DictionaryBlock& contacts_;
  RecordSink& sink_;
  std::unordered_map<std::string, std::string> duplicates_;  // key -> record number
  std::map<std::size_t, int> field_at_;                      // record offset -> field number
};

// The number of the dictionary field whose value lies at record offset `offset`; 0 for none.
int FieldAtOffset(const records::DictionaryBlock& contacts, std::size_t offset);

// The text of a name, company or address for comparing: upper case, without blanks and
// punctuation.
std::string Folded(std::string_view text);

}  // namespace ov::import

#endif  // OV_IMPORT_CONTACT_MATCHER_H_
