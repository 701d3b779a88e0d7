// The keys of the contact screen and the screens they open from it: the activities, the
// company, the finds and the dialer.

#include <algorithm>

#include "activities/activity_screen.h"
#include "activities/dialer.h"
#include "contacts/contact_screen_state.h"
#include "contacts/screen_messages.h"
#include "contacts/selection_file.h"
#include "messages/messages.h"
#include "records/code_record.h"
#include "records/screen_definition.h"
#include "records/volume_kinds.h"
#include "session/session.h"
#include "ui/screen_block.h"
#include "ui/text.h"

namespace ov::contacts {

namespace {

using console::AltFunctionKey;
using console::FunctionKey;
using console::IsYes;
using console::KeyCode;

bool Blank(ConstByteSpan bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](Byte b) { return b == ' ' || b == 0; });
}

}  // namespace

void ContactScreen::LoadActivityScreen() {
  (void)records::LoadScreenDefinition(
      context_.files.volume,
      records::VolumeKindKey(records::kActivityScreen, TheSession().database_name),
      layout::GetText(record_, records::contact::kCountryCode));
}

void ContactScreen::Activities() {
  LoadActivityScreen();
  const records::DatabaseFiles& files = context_.files;
  // The more-keys menu draws the contact screen for what it opens: the activity screen's own
  // definition comes back before it redraws.
  const KeyCode key = activities::RunActivityScreen(
      files, record_, NameLine(record_),
      [this] {
        MoreKeys();
        LoadActivityScreen();
      },
      activities::kOpenWithListing);
  mode_ = ScreenMode::kMain;
  Redraw();
  start_field_ = kCompanyNameField;
  // The activity screen leaves the contact's new activity summary in the buffer, and the
  // contact was saved before it opened: the summary is saved whichever way it was left.
  if (Save() != kSaved) return;
  if (key == FunctionKey(4)) {
    NextCustomScreen();
  } else if (key == console::kKeyF10) {
    (void)forms::RunKey(keys_, key);
  } else if (key == console::kKeyEsc) {
    Clear();
  }
}

bool ContactScreen::Leave() {
  Unlock();
  if (!setup_.task_values) return true;
  return IsYes(messages::Ask(kMessageLeaveStep));
}

void ContactScreen::NewOrCompany() {
  if (Save() != kSaved) return;
  if (mode_ != ScreenMode::kMain) {
    MainScreen();
    return;
  }
  if (!ForCompany() && TheSession().multi_contact == 'Y' &&
      !Blank(layout::Bytes(record_, records::contact::kCompanyNumber)) && context_.files.p2 != 0) {
    OpenCompany();
    return;
  }
  StartNewAllocated();
}

void ContactScreen::PickOrFind(bool again) {
  if (field_ == kTitleField && mode_ == ScreenMode::kMain) {
    PickText(records::kTitles, "Titles", records::contact::kJobTitle, kTitleField);
    return;
  }
  if (field_ == kPrefixField && mode_ == ScreenMode::kMain) {
    PickText(records::kNamePrefixes, "Prefixes", records::contact::kNamePrefix, kPrefixField);
    return;
  }
  // The find screen, or the browse with the last criteria.
  if (mode_ != ScreenMode::kMain || Save() != kSaved) return;
  Unlock();
  Find(again);
}

void ContactScreen::Dial() {
  // F8 acts only while its slot has a label.
  const ByteSpan block = ui::CurrentScreenBlock();
  if (block.size() < ui::kScreenPaintedText) return;
  const std::string label = ui::KeyLabel(block, 7);
  if (ui::IsBlank(label.c_str(), static_cast<int>(label.size()))) return;
  if (TheSession().dialer != 0 && on_screen_) {
    activities::Dial(context_.files.p3, record_, field_, records::contact::kOwnerCode);
  } else {
    (void)messages::Ask(kMessageDialNotPossible);
  }
}

void ContactScreen::Close() {
  if (Save() != kSaved) return;
  if (Selection()) {
    const KeyCode answer = messages::Ask(kMessageDropFromSelection);
    if (answer == console::kKeyEsc) return;
    if (IsYes(answer)) (void)DropFromSelection(context_, Number());
  }
  Clear();
}

void ContactScreen::Page(bool forward) {
  if (on_screen_ && Save() != kSaved) return;
  Unlock();
  Step(forward);
}

// The keys of the number field (no contact on screen) and of the form (a contact on screen).
// The labels apply to the main screen; the custom screens keep their definitions'.
forms::ScreenKeys ContactScreen::Keys() {
  const auto none = [this] { return !on_screen_; };
  const auto shown = [this] { return on_screen_; };
  const auto saved = [this](auto action) {
    return forms::Stay([this, action] {
      if (Save() == kSaved) action();
    });
  };
  const auto open = forms::Stay([this] { OpenTyped(); });
  const auto add = forms::Stay([this] { NewOrCompany(); });
  const auto activities = saved([this] { Activities(); });
  const auto dial = forms::Stay([this] { Dial(); });
  return {
      {.key = console::kKeyEnter, .when = none, .run = open},
      {.key = console::kKeyTab, .when = none, .run = open},
      {.key = FunctionKey(2), .when = shown, .run = forms::Stay([this] { Delete(); })},
      {.key = console::CtrlFunctionKey(2), .run = forms::Stay([this] { Trash(); })},
      {.key = FunctionKey(3),
       .label = "Add Contact",
       .help_id = "FK-401",
       .when = none,
       .run = forms::Stay([this] { StartNewAllocated(); })},
      {.key = FunctionKey(3),
       .label = "Company",
       .help_id = "FK-401",
       .when = [this] { return on_screen_ && !ForCompany() && TheSession().multi_contact == 'Y'; },
       .run = add},
      {.key = FunctionKey(3), .when = shown, .run = add},
      {.key = FunctionKey(4), .when = shown, .run = saved([this] { NextCustomScreen(); })},
      {.key = FunctionKey(5), .when = shown, .run = activities},
      {.key = AltFunctionKey(5), .when = shown, .run = activities},
      {.key = FunctionKey(6), .when = shown, .run = forms::Stay([this] { Copy(); })},
      // At the number field F7 finds; in the form it acts only on the prefix and the title.
      {.key = FunctionKey(7), .label = "Find Contact", .when = none, .run = forms::Stay([this] {
                                                                       Find(false);
                                                                     })},
      {.key = FunctionKey(7), .label = "", .run = forms::Stay([this] { PickOrFind(false); })},
      {.key = AltFunctionKey(7), .when = none, .run = forms::Stay([this] { Find(true); })},
      {.key = AltFunctionKey(7), .run = forms::Stay([this] { PickOrFind(true); })},
      {.key = FunctionKey(8), .label = "", .help_id = "", .when = none, .run = dial},
      {.key = FunctionKey(8), .when = [] { return TheSession().dialer != 0; }, .run = dial},
      {.key = FunctionKey(8), .label = "", .run = dial},
      {.key = FunctionKey(9), .run = forms::Stay([this] { MoreKeys(); })},
      {.key = console::kKeyF10, .when = shown, .run = forms::Stay([this] { Close(); })},
      // With no contact F10 has nothing to save: as Esc.
      {.key = console::kKeyF10, .when = none, .run = [this] { return Leave(); }},
      {.key = console::kKeyEsc, .when = none, .run = [this] { return Leave(); }},
      {.key = console::kKeyEsc, .run = forms::Stay([this] { Clear(); })},
      {.key = console::kKeyPgUp, .run = forms::Stay([this] { Page(false); })},
      {.key = console::kKeyPgDn, .run = forms::Stay([this] { Page(true); })},
  };
}

}  // namespace ov::contacts
