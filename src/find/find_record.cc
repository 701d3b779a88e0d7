/*
 * Joins the find screen to what follows it: a find leaves its criteria in the current browse
 * state, and the key it returns decides between the pick list and a step to a match. The contacts
 * of a company skip the screen and have their state filled in here. Results come back as a
 * FoundRecord, whose read flag is set only after a successful step.
 */
#include "find/find_record.h"

#include "find/match.h"
#include "find/step.h"
#include "records/shared_fields.h"
#include "session/session.h"

namespace ov::find {
namespace {

FoundRecord FromPick(const Pick& pick) {
  switch (pick.result) {
    case PickResult::kChosen:
      return {Found::kRecord, pick.number, false};
    case PickResult::kNewRecord:
      return {Found::kNewRecord, "", false};
    default:
      return {};
  }
}

}  // namespace

FoundRecord FindRecord(const FindFiles& files, BrowseStates& states, std::string_view screen,
                       ByteSpan record, std::string_view context) {
  const console::KeyCode key = Find(files, states, screen);
  // Taken after Find, which swaps the two states when a find is accepted; a reference taken
  // earlier would still show the former criteria.
  BrowseState& state = CurrentBrowse(states);
  if (key == console::FunctionKey(7)) {
    return FromPick(PickList(files.browse, state, LoadPickLayout(files.volume, files.browse.target),
                             true, record));
  }
  if (key == console::kKeyPgDn || key == console::kKeyPgUp) {
    if (Step(files.browse, state, key == console::kKeyPgDn, record, context) ==
        StepResult::kFound) {
      return {Found::kRecord, state.position, true};
    }
  }
  // Reached when the screen was left without a find, and also when the step gave no match.
  return {};
}

FoundRecord BrowseAgain(const FindFiles& files, BrowseStates& states, ByteSpan record) {
  return FromPick(PickList(files.browse, CurrentBrowse(states),
                           LoadPickLayout(files.volume, files.browse.target), true, record));
}

FoundRecord ContactsOfCompany(const FindFiles& files, BrowseStates& states,
                              std::string_view company_number, ByteSpan record) {
  const KeyTable table = LoadKeyTable(files.volume, Target::kContacts);
  BrowseState state;
  state.key_number = table.company_key;
  state.width = static_cast<int>(records::kRecordNumberWidth);
  // A prefix match over all 10 characters of the number: equality.
  state.condition = Condition::kEQ;
  // Cut or blank-padded to the full key width: "123" alone would also match "1234" as a prefix,
  // but with 7 blanks behind it only the number itself fits.
  state.value = std::string(company_number.substr(0, records::kRecordNumberWidth));
  state.value.resize(records::kRecordNumberWidth, ' ');
  state.start_key = StartKey(state.condition, state.value);
  // The next state is replaced whole, so the list starts without a position or page memory from an
  // earlier find.
  NextBrowse(states) = state;
  SwapBrowse();
  BrowseState& current = CurrentBrowse(states);

  BrowseReader reader(files.browse, current, Skipping::kPickList);
  reader.FromStart();
  if (reader.Read(true, record) != ReadResult::kFound) return {Found::kNewRecord, "", false};
  // Copied, because the next Read changes the reader's own number and key. That second read only
  // tells one contact from several.
  const std::string first = reader.number();
  const std::string first_key = reader.key();
  if (reader.Read(true, record) != ReadResult::kFound) {
    current.position = first;
    current.position_key = first_key;
    return {Found::kRecord, first, false};
  }
  return FromPick(PickList(files.browse, current, LoadPickLayout(files.volume, Target::kContacts),
                           false, record));
}

std::string LookUpCompany(const FindFiles& files, ByteSpan record) {
  Session& session = TheSession();
  // Find changes both session values, which the contact screen relies on too. They are saved here
  // and put back whether or not a company is chosen; the browse states are local and end with the
  // call.
  const int current = session.current_browse;
  const int last_key = session.last_find_key;
  BrowseStates states;
  FoundRecord found;
  const console::KeyCode key = Find(files, states, kCompanyLookupScreen);
  // PgUp and PgDn are not told apart from F7: each of them opens the pick list.
  if (key != console::kKeyEsc) {
    found = FromPick(PickList(files.browse, CurrentBrowse(states),
                              LoadPickLayout(files.volume, Target::kCompanies), false, record));
  }
  session.current_browse = current;
  session.last_find_key = last_key;
  return found.found == Found::kRecord ? found.number : "";
}

}  // namespace ov::find
