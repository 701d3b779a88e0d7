// The step of every sequential read, along a key (ReadNext, ReadPrevious) and through a sort
// file: each step returns to the handle's saved position first, so that reads, writes and
// deletes on the handle between two steps do not disturb the walk. Internal to src/store.

#ifndef OV_STORE_WALK_H_
#define OV_STORE_WALK_H_

#include <cstdint>

#include "store/file_table.h"
#include "store/record_manager.h"

namespace ov::store {

enum class Direction { kNext, kPrevious };

// Whether a step reads the record or the key alone.
enum class Reading { kRecord, kKeyOnly };

// One step along key_number of fcb's file. The first read after open or Start positions by
// the key buffer (get greater or equal, or less or equal), or, after a ReadRecord since
// then, gives that record (get direct; by the key buffer when it is gone); any other returns
// to the saved position (get direct, unless the engine's current record is still there) and
// steps from it (get next or previous, of the key alone for kKeyOnly). On 0 the record is in
// record (*length bytes; with kKeyOnly only after a first read or a get direct), its key in
// the key buffer, and the saved position is its position. kEndOfFile at the end, which makes
// the key buffer begin with byte 255; any other failure of the engine as it came.
Status WalkStep(FileControlBlock& fcb, int key_number, Direction direction, Reading reading,
                RecordBuffer& record, std::uint16_t* length);

}  // namespace ov::store

#endif  // OV_STORE_WALK_H_
