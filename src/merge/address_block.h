// The address block: eight lines of 37 characters built for each contact from the address
// template of the contact's country (code kind '6' in P3.DAT: eight template lines of 25
// characters of text and field placeholders).
//
// Each template line is expanded on a working copy (the template stays as read):
//   1. unless the letter keeps the company, the company name's placeholder becomes four
//      blanks;
//   2. text is copied, each placeholder replaced by the field's address value
//      (field_values.h); a line naming the first name is the name line and has its blanks
//      squeezed;
//   3. the line is cleaned: a '.' or ',' first becomes a blank; a '.' or ',' between two
//      blanks goes with the blank after it; squeezed lines lose their leading blanks and,
//      after the first word, every second blank of a run; a '+' first (or, on a line naming
//      the name suffix, first after the leading blanks) becomes a blank; control characters
//      become blanks.
// Empty lines are then left out and the lines after them move up.

#ifndef OV_MERGE_ADDRESS_BLOCK_H_
#define OV_MERGE_ADDRESS_BLOCK_H_

#include <array>
#include <string>

#include "merge/field_values.h"
#include "platform/coding.h"
#include "store/record_manager.h"

namespace ov::merge {

class AddressBlockBuilder {
 public:
  // `p3` is P3.DAT, open, for the templates.
  explicit AddressBlockBuilder(store::Handle p3) : p3_(p3) {}

  // The block of `contact` (already given to `values`). The country is the contact's (offset
  // 363), else the session's default country, else "US"; its template is read only when the
  // country changes from the last contact's. A template that cannot be read gives eight
  // empty lines.
  AddressLines Build(ConstByteSpan contact, MergeValues& values, bool keep_company);

  // Template reads so far (the cache is tested by them).
  int template_reads() const { return reads_; }

 private:
  store::Handle p3_;
  std::string key_;
  bool have_template_ = false;
  std::array<std::string, kAddressLines> template_;
  int reads_ = 0;
};

// Cleans one assembled line (step 3 above). Exposed for tests.
std::string CleanAddressLine(std::string line, bool squeeze, bool names_suffix);

}  // namespace ov::merge

#endif  // OV_MERGE_ADDRESS_BLOCK_H_
