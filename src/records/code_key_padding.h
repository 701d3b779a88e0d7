// Code files written before code keys were blank-padded hold keys padded with zero bytes
// ("3CA" and seven zero bytes), which the lookups, building keys with blanks, never find.

#ifndef OV_RECORDS_CODE_KEY_PADDING_H_
#define OV_RECORDS_CODE_KEY_PADDING_H_

#include "store/record_manager.h"

namespace ov::records {

// Pads with blanks each key 0 of the open code file `p3` (P3.DAT) that zero bytes pad.
// Only the keys are read when none is; otherwise those records are rewritten in one bulk
// group, each inserted with its new key before the old one is deleted. A record whose
// blank-padded key another record has already is left as it is. 0 when done or nothing was
// to do; otherwise the status of the first failure (kReadOnly, or 46 for a file this user
// may only read; 85 while another user writes the file), with nothing lost: the next call
// goes on.
store::Status PadCodeKeys(store::Handle p3);

}  // namespace ov::records

#endif  // OV_RECORDS_CODE_KEY_PADDING_H_
