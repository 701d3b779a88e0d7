// The browse state: what a find chose (a key of the record file, or the selection file), the
// condition and value its records must meet, where browsing stands and what the pick list
// last showed. A screen that finds keeps two of them, the current one and the one the next
// find fills in; the session keeps which of the two is current.

#ifndef OV_FIND_BROWSE_STATE_H_
#define OV_FIND_BROWSE_STATE_H_

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace ov::find {

// Browse kind 4: the selection file P8.SRT is browsed instead of a key.
constexpr int kBrowseSelection = 4;
constexpr int kBrowseKey = 0;

// Conditions by their codes; kConditionCodes lists them in code order.
enum class Condition { kPM, kNE, kLT, kGT, kLE, kGE, kEQ, kNF, kSF };
inline constexpr std::string_view kConditionCodes[] = {"PM", "NE", "LT", "GT", "LE",
                                                       "GE", "EQ", "NF", "SF"};
// The tests the find screen accepts, as the list check of its test field gives them.
inline constexpr std::string_view kConditionList = "/PM/NE/GT/LT/GE/LE/EQ/NF/SF/";

constexpr std::size_t kValueWidth = 32;  // characters of the starting value
constexpr int kPageRecords = 16;         // records of one pick-list page
constexpr int kEarlierPages = 9;         // pages PgUp can go back

// The condition of a 2-character code (either case); PM for an unknown code.
Condition ConditionOf(std::string_view code);
std::string_view CodeOf(Condition condition);

// The first record of a pick-list page: its record number and browse key.
struct PageStart {
  std::string number, key;
};

struct BrowseState {
  int kind = kBrowseKey;
  std::string value;  // upper-cased, at most kValueWidth characters
  int key_number = 0;
  int width = 0;  // the key field's width
  Condition condition = Condition::kPM;
  bool coded = false;  // the value has a code list
  // A dictionary field chosen to search by instead of a key: its record offset, browsed
  // along key 0 (-1: the key itself is the field).
  int field_offset = -1;
  std::string start_key;  // where browsing starts (StartKey)
  // The record number of the record last shown, "" before the first.
  std::string position;
  std::string position_key;  // its key on the browse key
  // Pick-list memory: the record numbers of the page shown, where that page began, and
  // where each earlier page began (the last one is the page before the one shown).
  std::vector<std::string> page;
  PageStart page_start;
  std::vector<PageStart> earlier_pages;
};

// The two browse states of a screen; which is current is the session's current_browse.
using BrowseStates = std::array<BrowseState, 2>;

BrowseState& CurrentBrowse(BrowseStates& states);
// The state the next find fills in: the other one.
BrowseState& NextBrowse(BrowseStates& states);
// Makes the next state the current one.
void SwapBrowse();

}  // namespace ov::find

#endif  // OV_FIND_BROWSE_STATE_H_
