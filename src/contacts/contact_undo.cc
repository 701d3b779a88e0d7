// The screens that take a change back: the contact's change history and the trash of the
// database.

#include <string>
#include <vector>

#include "contacts/contact_screen_state.h"
#include "forms/form_fields.h"
#include "history/history.h"
#include "history/history_record.h"
#include "session/session.h"
#include "trash/trash.h"
#include "ui/line_chooser.h"
#include "ui/screen_writer.h"

namespace ov::contacts {
namespace {

// "YYYY-MM-DD HH:MM" of a stamp "YYYYMMDDHHMMSS".
std::string When(const std::string& stamp) {
  // The slices below need 12 characters, since substr throws when it starts past the end; a
  // shorter stamp is shown as it is. Seconds, the last two of 14 digits, are dropped.
  if (stamp.size() < 12) return stamp;
  return stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + " " +
         stamp.substr(8, 2) + ":" + stamp.substr(10, 2);
}

// Makes a stored field value printable: zero bytes become blanks and trailing blanks go, so "AB"
// padded with either shows as "AB", and a value of padding alone shows as "(blank)".
std::string Shown(std::string value) {
  for (char& c : value) c = c == '\0' ? ' ' : c;
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value.empty() ? "(blank)" : value;
}

}  // namespace

// Applies to a stored contact on screen only.
void ContactScreen::History() {
  if (!on_screen_ || is_new_) return;
  const std::vector<history::Change> changes =
      history::ReadChanges(history_.file(), history::kContactKind, Number());
  std::vector<std::string> lines;
  for (const history::Change& c : changes) {
    // One line for each change in the same order, so the chosen line number indexes changes
    // directly.
    lines.push_back(When(c.when) + " " + c.user + " " + c.field + ": " + Shown(c.before) + " -> " +
                    Shown(c.after));
  }
  const int chosen =
      ui::ChooseLine("History", lines, "Enter puts the old value back (F10 saves it), Esc leaves");
  if (chosen < 0) return;
  // Alters record_ in memory only; the user still has to save it.
  if (history::PutBack(changes[static_cast<std::size_t>(chosen)], record_)) ShowRecord();
}

void ContactScreen::Trash() {
  // The contact on screen is about to be replaced, so it must be saved first; any other outcome
  // cancels the trash.
  if (on_screen_ && Save() != forms::kSaved) return;
  std::vector<trash::Entry> entries;
  if (!trash::List(&entries)) return;
  std::vector<std::string> lines;
  for (const trash::Entry& e : entries) {
    // Reads "contact, 3 act." for a deleted contact with three activities, and "3 act." for
    // activities alone.
    char counts[48];
    std::snprintf(counts, sizeof counts, "%s%d act.", e.has_contact ? "contact, " : "",
                  e.activities);
    lines.push_back(When(e.deleted_at) + " " + e.deleted_by + " " + e.contact_number + " " +
                    e.name + " (" + counts + ")");
  }
  const int chosen = ui::ChooseLine("Trash", lines, "Enter restores, Esc leaves");
  if (chosen < 0) return;
  std::string number;
  const trash::RestoreResult result =
      trash::Restore(context_.files, entries[static_cast<std::size_t>(chosen)].number, &number);
  if (result != trash::RestoreResult::kRestored && result != trash::RestoreResult::kRenumbered) {
    ui::WriteTextAt(23, 2, TheSession().colours.message,
                    result == trash::RestoreResult::kNoContact
                        ? "The contact of these activities is deleted: restore it first"
                        : "Not restored: in use or not there any more");
    return;
  }
  // The contact on screen is released only once the restore has succeeded. The number opened is
  // the one Restore returned, as the contact may have been renumbered.
  Unlock();
  Open(number);
}

}  // namespace ov::contacts
