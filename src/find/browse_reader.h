// Reading the matches of a browse state in key order, in either direction: the records of
// the browse key (or the selection file) that pass the match test and that the user may
// read. Long runs of records left out show message 119 with a spinner on row 22.
//
// Where the browse key is tested before its record is read (the conditions that skip), a
// pick list reads its matches a page ahead, their records in one read group, as reading each
// on its own costs several times the test of the keys between them.

#ifndef OV_FIND_BROWSE_READER_H_
#define OV_FIND_BROWSE_READER_H_

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "find/browse_state.h"
#include "find/find_keys.h"
#include "find/match.h"
#include "platform/coding.h"
#include "store/record_manager.h"

namespace ov::find {

// The files a browse reads.
struct BrowseFiles {
  store::Handle records = 0;  // P1.DAT or P2.DAT
  store::Handle sort = 0;     // P8.SRT, for the browse kind kBrowseSelection
  Target target = Target::kContacts;
};

// How a run of records left out is reported and stopped.
enum class Skipping {
  kPickList,  // after 10 in a row the spinner runs; any key stops the read
  kStep,      // after 9 the spinner runs; Esc, confirmed by message 18, stops the read
};

enum class ReadResult {
  kFound,    // a match is in the record buffer and is the reader's position
  kEnd,      // no further match in that direction
  kStopped,  // the user stopped the read (the key that stopped it was taken)
};

class BrowseReader {
 public:
  // REQUIRES: the files and the state outlive the reader.
  BrowseReader(const BrowseFiles& files, BrowseState& state, Skipping skipping);

  // Positions at the state's start key: the next forward read gives the first candidate.
  void FromStart();
  // Positions at the record `number` whose browse key is `key` and reads it into `record`.
  // True when it was found; false when it is gone (reads then go on from `key`).
  bool FromRecord(const std::string& number, const std::string& key, ByteSpan record);
  // Reads on to the next (previous) match. The state is not changed. Reading the other way
  // than the last read goes on from the last match given.
  ReadResult Read(bool forward, ByteSpan record);

  // The record number and browse key of the last record read.
  const std::string& number() const { return number_; }
  const std::string& key() const { return key_; }

 private:
  store::Status Step(bool forward, ByteSpan record);
  // A step of the browse key alone, into key_.
  store::Status StepKey(bool forward);
  // The record of the key stepped to; kInvalidRecordAddress when it is gone.
  store::Status FetchRecord(ByteSpan record);
  void NoteRecord(ConstByteSpan record);
  bool Stopped(int skipped);
  void EndSpinner();

  // The conditions that skip, read by the browse key: each key is tested before its record
  // is read. The matches are read ahead, up to lookahead_ of them.
  ReadResult ReadByKey(bool forward, ByteSpan record);
  // Reads ahead from the handle's position; how the reading ended when it found fewer than
  // lookahead_ matches (kEnd or kStopped), to give once the matches read ahead are used.
  std::optional<ReadResult> ReadAhead(bool forward, ByteSpan record);
  // The read group of a reading ahead, begun at its first record and ended before any key is
  // taken.
  void BeginGroup();
  void EndGroup();
  void ClearAhead();
  // The other conditions and the selection file: records are read in order and tested.
  ReadResult ReadRecords(bool forward, ByteSpan record);

  struct Match {
    std::string number, key;
    std::vector<Byte> record;  // as the store copies it: the bytes its envelope counts
  };

  const BrowseFiles& files_;
  BrowseState& state_;
  Skipping skipping_;
  const std::size_t lookahead_;
  const BrowseMatcher matcher_;
  std::string number_, key_;
  bool spinning_ = false;
  bool grouped_ = false;
  std::deque<Match> ahead_;
  bool ahead_forward_ = true;
  std::optional<ReadResult> ahead_end_;
};

}  // namespace ov::find

#endif  // OV_FIND_BROWSE_READER_H_
