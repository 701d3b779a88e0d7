// The working state of one contact screen, a record screen (forms/record_screen.h), shared by
// the files that implement its parts by role: contact_screen.cc reading, drawing and the
// form; contact_save.cc saving, deleting and copying; contact_browse.cc the finds and the
// browse order; contact_company.cc the contact's company; contact_keys.cc the keys and the
// screens they open; contact_more_keys.cc the more-keys menu and the system fields screen.
// Internal to src/contacts.

#ifndef OV_CONTACTS_CONTACT_SCREEN_STATE_H_
#define OV_CONTACTS_CONTACT_SCREEN_STATE_H_

#include <array>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "contacts/contact_screen.h"
#include "contacts/name_line.h"
#include "find/find_record.h"
#include "forms/field_entry.h"
#include "forms/record_screen.h"
#include "forms/screen_keys.h"
#include "history/history.h"
#include "history/history_record.h"
#include "records/contact_record.h"

namespace ov::contacts {

// The work buffer (record buffer 2) of the contact screens: the name line, then the record
// count of the main screen.
constexpr std::size_t kRecordCountOffset = kNameLineWidth;
constexpr std::size_t kRecordCountWidth = 10;
constexpr std::size_t kWorkSize = kRecordCountOffset + kRecordCountWidth;

// Field numbers of the contact screens with behaviour of their own.
constexpr int kNumberField = 0;
constexpr int kCompanyNameField = 1;
constexpr int kAddressField = 2;
constexpr int kZipField = 7;
constexpr int kPrefixField = 9;
constexpr int kLastNameField = 12;
constexpr int kNameLineField = 13;
constexpr int kSalutationField = 14;
constexpr int kTitleField = 15;
constexpr int kRecordCountField = 16;
constexpr int kFaxField = 17;
constexpr int kOwnerField = 18;
constexpr int kCustomStartField = 5;

// The contact fields the screen's parts work with.

using forms::kNotSaved;
using forms::kRefreshed;
using forms::kSaved;
using forms::ScreenMode;

static_assert(std::is_same_v<records::ContactRecord, forms::RecordScreenBuffer>);

class ContactScreen : public forms::RecordScreen {
 public:
  ContactScreen(ContactContext& context, const ContactScreenSetup& setup);
  console::KeyCode Run();

 private:
  friend class SystemFieldsScreen;
  friend class NextLetterScreen;

  // RecordScreen (contact_screen.cc, contact_save.cc)
  void LoadDefinition(ScreenMode mode) override;
  void DrawTitle() override;
  void Draw() override;
  void ShowRecord() override;
  forms::RecordBuffers Buffers() override;
  void ShowRead() override;
  void StartNew(const std::string& number) override;
  bool MayRead() override;
  bool MayChange() const override;
  bool IsEmpty() const override;
  bool BeforeMerge() override;
  void BeforeWrite() override;
  void AfterWrite() override;
  void ReleaseLock(const std::string& number) override;
  void AfterField(int field) override;

  bool ForCompany() const { return !setup_.company.empty(); }
  // The screen browses the task's selection file (P8.SRT).
  bool Selection() const { return !ForCompany() && context_.files.p8 != 0; }
  std::string_view Context() const { return ForCompany() ? "for this company" : ""; }
  // Puts the record count of P1.DAT (P8.SRT when browsing the selection) into the work
  // buffer; false, with nothing done, on a screen that shows no count.
  bool CountRecords();
  // The names as last shown, to tell when the salutation follows them.
  void KeepNames();

  // contact_screen.cc: reading and the form
  void StartNewAllocated();
  bool AllocateNumber(ByteSpan record);
  char AskUseCompanyAddress();
  void PickText(char kind, const char* title, const layout::Field& into, int field);
  // Enter or Tab at the number field: the contact typed there.
  void OpenTyped();

  // contact_browse.cc: finds and the browse order
  void Step(bool forward);
  // Opens the contact `number` as Enter at field 0 does; PgUp and PgDn go on from it.
  void OpenChosen(const std::string& number);
  // Shows the contact a find or a step read and locked into `record`.
  void ShowFound(ConstByteSpan record);
  // F7 (the find screen) or Alt-F7 (the pick list of the last find, `again`).
  void Find(bool again);
  // What a find chose: a contact to show, a new contact, or nothing (the screen as before).
  void TakeFound(const find::FoundRecord& found, ConstByteSpan record);
  // The contact screen for a company opened without a contact: the company's contacts.
  void CompanyContacts();

  // contact_company.cc: the contact's company
  void ReadCompanyOf();
  void OpenCompany();
  // Carries into the contact what its company's stored address changed since the contact
  // took it; true when that changed the contact.
  bool TakeCompanyAddress();

  // contact_save.cc: delete and copy
  void Delete();
  void Copy();
  bool AskNewNumber(ByteSpan record);

  // contact_keys.cc: the keys and the screens they open
  forms::ScreenKeys Keys();
  forms::ScreenKeys MenuKeys();
  // F5 and Alt-F5: the activity screen of the contact.
  void Activities();
  void LoadActivityScreen();
  // F3 with a contact on screen.
  void NewOrCompany();
  // F7 or Alt-F7 (`again`) with a contact on screen.
  void PickOrFind(bool again);
  void Dial();
  void Close();
  void Page(bool forward);
  bool Leave();
  void MoreKeys();
  // F8 of the more-keys menu: the custom program over the contact, which is saved after it.
  void OtherPrograms();
  // next_letter_screen.cc
  void NextLetter();
  // contact_undo.cc: F10 of the more-keys menu, the contact's change history, from which one
  // old value is put back; Ctrl-F2, the trash, from which a deleted contact or activities
  // are restored.
  void History();
  void Trash();

  ContactContext& context_;
  ContactScreenSetup setup_;
  find::FindFiles find_files_;
  find::BrowseStates browse_states_;
  records::ContactRecord own_company_{};  // the contact's company on the main screen
  // The company whose address the contact on screen took, as it was then; zeros when none.
  records::ContactRecord address_from_{};
  std::array<Byte, kWorkSize> work_{};
  std::array<Byte, kNamesWidth> names_{};  // bytes 189..234 as last shown
  std::string shown_company_name_;
  history::Recorder history_{history::kContactKind};
  forms::ScreenKeys menu_keys_;
};

}  // namespace ov::contacts

#endif  // OV_CONTACTS_CONTACT_SCREEN_STATE_H_
