// Likely duplicate contacts of a database, and merging a pair: the tests are each a key
// every contact gets, normalised, and two contacts with the same key are a pair.
//   e-mail         the dictionary field whose name holds "mail", case and blanks ignored
//   name+company   first and last name and company name, case, blanks and punctuation
//                  ignored
//   phone          the digits of the company phone (at least 7), unless both contacts take
//                  it from the same company (their address is the company's)

#ifndef OV_DEDUPE_DUPLICATES_H_
#define OV_DEDUPE_DUPLICATES_H_

#include <string>
#include <vector>

#include "platform/coding.h"
#include "records/database_files.h"

namespace ov::dedupe {

enum Reason { kSameEmail = 4, kSameNameAndCompany = 2, kSamePhone = 1 };

struct Pair {
  std::string first, second;  // record numbers, first < second
  int reasons = 0;            // Reason bits; their sum ranks the pair
};

// The keys of one contact (empty when it has none): for tests and the finder.
struct Keys {
  std::string email, name_and_company, phone;
};
// `email_offset`/`email_width`: the e-mail field, width 0 when the dictionary has none.
Keys KeysOf(ConstByteSpan contact, std::size_t email_offset, std::size_t email_width);

// Every pair of the contacts of open P1.DAT `p1`, best first (most reasons, then e-mail
// before name before phone, then by number). The e-mail field is found in DDB.SYS of the
// session's database directory.
std::vector<Pair> FindPairs(store::Handle p1);

// "same e-mail, same name and company" ...
std::string ReasonText(int reasons);

enum class MergeResult { kMerged, kNoContact, kInUse, kFailed };

// Merges contact `other` into `keep`: each field of `keep` that is blank takes `other`'s
// value, `other`'s activities move to `keep` (a taken key takes the next sequence
// character), both saves are recorded in the change history, and `other` goes into the
// trash without its activities (from where it can be restored; they stay with `keep`) and out
// of P1.DAT. `files` gives open P1.DAT and
// P4.DAT.
MergeResult Merge(const records::DatabaseFiles& files, const std::string& keep,
                  const std::string& other);

}  // namespace ov::dedupe

#endif  // OV_DEDUPE_DUPLICATES_H_
