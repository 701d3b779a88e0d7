// The working state of one contact screen, shared by the files that implement its parts
// (contact_screen.cc: reading, the form and its keys; contact_save.cc: save, delete, copy;
// contact_more_keys.cc: the more-keys menu and the screens it opens). Internal to
// src/contacts.

#ifndef OV_CONTACTS_CONTACT_SCREEN_STATE_H_
#define OV_CONTACTS_CONTACT_SCREEN_STATE_H_

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "contacts/contact_screen.h"
#include "contacts/name_line.h"
#include "find/find_record.h"
#include "forms/field_entry.h"
#include "forms/screen_keys.h"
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

// The screen modes: the main screen and the two custom screens of F4.
enum class ScreenMode { kMain, kCustom, kSecondCustom };

class ContactScreen {
 public:
  ContactScreen(ContactContext& context, const ContactScreenSetup& setup);
  console::KeyCode Run();

  // contact_save.cc
  int Save();
  void Delete();
  void Copy();

  // contact_more_keys.cc
  void MoreKeys();
  // next_letter_screen.cc
  void NextLetter();

 private:
  friend class SystemFieldsScreen;
  friend class NextLetterScreen;

  forms::RecordBuffers Buffers();
  std::string Number() const;
  bool ForCompany() const { return !setup_.company.empty(); }
  std::string_view ScreenKind() const;
  // Loads the screen definition of the mode and sets the labels that depend on the state.
  void LoadScreen();
  void DrawTitle();
  void Draw();
  // After a sub-screen: the title, the screen definition of the mode and the record again.
  void Redraw();
  forms::ScreenKeys Keys();
  forms::ScreenKeys MenuKeys();
  void ShowAll();
  // Puts the record count of P1.DAT (P8.SRT when browsing the selection) into the work
  // buffer; false, with nothing done, on a screen that shows no count.
  bool CountRecords();
  // The screen browses the task's selection file (P8.SRT).
  bool Selection() const { return !ForCompany() && context_.files.p8 != 0; }

  // contact_screen.cc
  console::KeyCode EditNumber();
  void OpenNumber(std::string number, bool stepping);
  void ShowRead();
  void StartNew(const std::string& number);
  void StartNewAllocated();
  bool AllocateNumber(ByteSpan record);
  char AskUseCompanyAddress();
  void ReadCompanyOf();
  void AfterField(int field);
  void Clear();
  void Unlock();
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
  // The next custom screen ("03", "09", "03" ...; the main screen when it has no fields).
  void NextCustomScreen();
  // F5 and Alt-F5: the activity screen of the contact; true when the screen is left.
  bool Activities();
  void LoadActivityScreen();
  std::string_view Context() const { return ForCompany() ? "for this company" : ""; }
  bool Leave();
  // Enter or Tab at the number field: the contact typed there.
  void OpenTyped();
  // F3 with a contact on screen.
  void NewOrCompany();
  // F7 or Alt-F7 (`again`) with a contact on screen.
  void PickOrFind(bool again);
  void Dial();
  void Close();
  void Page(bool forward);
  // The pick list of code `kind` on F7 in `field`: the chosen code's text goes into `into`.
  void PickText(char kind, const char* title, const layout::Field& into, int field);
  void OpenCompany();

  // contact_save.cc
  void TakeCompanyAddress();
  bool AskNewNumber(ByteSpan record);

  ContactContext& context_;
  ContactScreenSetup setup_;
  find::FindFiles find_files_;
  find::BrowseStates browse_states_;
  records::ContactRecord contact_{};
  records::ContactRecord snapshot_{};
  records::ContactRecord own_company_{};  // the contact's company on the main screen
  // The company whose address the contact on screen took, as it was then; zeros when none.
  records::ContactRecord address_from_{};
  std::array<Byte, kWorkSize> work_{};
  std::array<Byte, kNamesWidth> names_{};  // bytes 189..234 as last shown
  std::string shown_company_name_;
  ScreenMode mode_ = ScreenMode::kMain;
  bool on_screen_ = false;  // a contact is on screen
  bool is_new_ = false;     // not stored yet
  std::string locked_;      // the number locked in P1.DAT; empty when none
  int start_field_ = 1;
  int field_ = 0;  // the field the last key came from
  forms::ScreenKeys keys_;
  forms::ScreenKeys menu_keys_;
};

}  // namespace ov::contacts

#endif  // OV_CONTACTS_CONTACT_SCREEN_STATE_H_
