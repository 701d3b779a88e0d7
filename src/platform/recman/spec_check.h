// Checking a file description: at create, before anything is written, and at open, on the
// description read back from the file (which may have been damaged or edited by hand).

#ifndef OV_PLATFORM_RECMAN_SPEC_CHECK_H_
#define OV_PLATFORM_RECMAN_SPEC_CHECK_H_

#include "platform/recman/engine.h"

namespace ov::recman {

// 0 when the file description can be created; otherwise the status Engine::Create documents.
Status CheckSpec(const FileSpec& spec);

// The file description as it is stored: kKeySegmented on every segment but a key's last, and
// the duplicates and modifiable flags of the first segment on all the key's segments.
FileSpec NormalizedSpec(FileSpec spec);

}  // namespace ov::recman

#endif  // OV_PLATFORM_RECMAN_SPEC_CHECK_H_
