// The code lists of coded keys: a key whose field the dictionary marks as coded (its
// CodedFieldRecord in DDB.SYS or DCB.SYS) offers the codes of its code file on F7.

#ifndef OV_FIND_KEY_CODES_H_
#define OV_FIND_KEY_CODES_H_

#include <optional>
#include <string>
#include <vector>

#include "find/find_keys.h"
#include "forms/field_entry.h"
#include "store/record_manager.h"

namespace ov::find {

class KeyCodes {
 public:
  // Opens the dictionary file of the target in the database directory (read-only).
  explicit KeyCodes(Target target);
  // Closes every file this object opened.
  ~KeyCodes();
  KeyCodes(const KeyCodes&) = delete;
  KeyCodes& operator=(const KeyCodes&) = delete;

  // The code lookup of the field named `field_name` (trailing blanks ignored): its code file
  // and key prefix, no description. The code file is opened, from the database directory,
  // so that the code list finds it open. nullopt when the field is not coded, or the
  // dictionary or the code file cannot be opened.
  std::optional<forms::CodeLookup> LookupFor(const std::string& field_name);

 private:
  // Opens a file read-only; kAlreadyOpen counts as open (and is not closed here).
  bool Open(std::string path, store::Handle* handle);

  store::Handle dictionary_ = 0;
  bool have_dictionary_ = false;
  std::vector<store::Handle> opened_;
};

// Entry bytes of the value field with `lookup` as its check (kind 5: a code not in the list
// passes), or without a check. `fixed` is the entry's fixed part.
std::vector<Byte> ValueEntry(ConstByteSpan fixed, const std::optional<forms::CodeLookup>& lookup);

}  // namespace ov::find

#endif  // OV_FIND_KEY_CODES_H_
