#include "forms/form.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "forms/code_list_label.h"
#include "forms/field_entry_edit.h"
#include "forms/field_types.h"
#include "forms/list_editor.h"
#include "forms/national.h"
#include "platform/console/console.h"
#include "store/record_manager.h"
#include "ui/screen_block.h"

namespace ov::forms {

namespace {

using console::KeyCode;

bool BeginsWithList(const std::string& label) {
  if (label.size() < 4) return false;
  std::string start = label.substr(0, 4);
  for (char& c : start) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return start == "LIST";
}

class FormLoop {
 public:
  FormLoop(std::vector<FieldEntry> fields, int first, int last, const RecordBuffers& buffers,
           const AfterField& after_field)
      : fields_(std::move(fields)),
        a_(first),
        b_(last),
        buffers_(buffers),
        after_field_(after_field) {}

  KeyCode Run(int start, FormCursor& cursor);

 private:
  bool Enterable(int f) const {
    return fields_[f].InputFlag() != 0 && !fields_[f].Value(buffers_).empty();
  }
  void UpdateF7Label(int f);
  KeyCode EditAt(int f);
  int Move(int f, KeyCode& key) const;

  const std::vector<FieldEntry> fields_;
  const int a_, b_;
  const RecordBuffers& buffers_;
  const AfterField& after_field_;
  bool label_changed_ = false;
};

void FormLoop::UpdateF7Label(int f) {
  const FieldEntry& field = fields_[f];
  if (const std::optional<CodeLookup> lookup = field.Lookup()) {
    if (SetF7Label(*lookup)) label_changed_ = true;
  } else if (f != 0 && (label_changed_ || BeginsWithList(F7Label()))) {
    PutF7Label("");
    label_changed_ = true;
  }
}

KeyCode FormLoop::EditAt(int f) {
  const FieldEntry& field = fields_[f];
  if (field.Lines() <= 1 || field.Type() == kTextBlock) {
    return EditField(field, buffers_, field.Row(), field.Column());
  }
  if (field.Type() == kLineList) return LineListEditor(field, buffers_);
  return RepeatedFieldEditor(field, buffers_);
}

// The field the key moves to from f, before wrapping; HOME and END change the key to the
// direction the form goes on in.
int FormLoop::Move(int f, KeyCode& key) const {
  const int row = fields_[f].Row();
  const int column = fields_[f].Column();
  switch (key) {
    case console::kKeyTab:
      for (int i = a_; i <= b_; ++i) {
        if (fields_[i].Row() == row && fields_[i].Column() > column) return i;
      }
      for (int i = a_; i <= b_; ++i) {
        if (fields_[i].Row() > row) return i;
      }
      return a_;
    case console::kKeyEnter:
    case console::kKeyRight:
      return f + 1;
    case console::kKeyShiftTab:
      for (int i = b_; i >= a_; --i) {
        if (fields_[i].Row() == row && fields_[i].Column() < column) return i;
      }
      for (int i = b_; i >= a_; --i) {
        if (fields_[i].Row() < row) return i;
      }
      return b_;
    case console::kKeyLeft:
      return f - 1;
    case console::kKeyHome:
      key = console::kKeyEnter;
      return a_;
    case console::kKeyEnd:
      key = console::kKeyLeft;
      return b_;
    case console::kKeyUp:
      for (int i = b_; i >= a_; --i) {
        if (fields_[i].Row() < row && fields_[i].Column() <= column) return i;
      }
      return b_;
    case console::kKeyDown:
      for (int i = a_; i <= b_; ++i) {
        if (fields_[i].Row() > row && fields_[i].Column() == column) return i;
      }
      return f + 1;
    case 0:
      return f;
    default:
      return f + 1;
  }
}

KeyCode FormLoop::Run(int start, FormCursor& cursor) {
  const std::string old_label = F7Label();
  int f = start;
  KeyCode k = console::kKeyEnter;
  // Fields passed over in a row: more than the range holds means the key keeps the cursor
  // among fields that are never entered (UP over a column of them); it then goes forwards.
  int passed = 0;
  while (true) {
    UpdateF7Label(f);
    const bool entered = Enterable(f);
    if (entered) {
      k = EditAt(f);
      passed = 0;
      if (after_field_) after_field_(f);
    } else if (++passed > b_ - a_ + 1) {
      k = console::kKeyEnter;
    }
    cursor.edited = cursor.next = f;  // a key that ends the form leaves the cursor here
    if (k == console::kKeyEsc || k == console::FunctionKey(2)) break;
    const bool moves = k == 0 || k == console::kKeyTab || k == console::kKeyEnter ||
                       k == console::kKeyRight || k == console::kKeyShiftTab ||
                       k == console::kKeyLeft || k == console::kKeyHome || k == console::kKeyEnd ||
                       k == console::kKeyUp || k == console::kKeyDown;
    if (!moves && EndsEditing(k)) break;
    const int edited = f;
    f = Move(f, k);
    if (f > b_) f = a_;
    if (f < a_) f = b_;
    cursor.next = f;
    if (entered && fields_[edited].CheckKind() >= kCheckLeavesForm) break;
  }
  if (label_changed_) PutF7Label(old_label);
  return k;
}

}  // namespace

KeyCode Form(int first, int last, int start, FormCursor& cursor, const RecordBuffers& buffers) {
  return Form(first, last, start, cursor, buffers, AfterField());
}

KeyCode Form(int first, int last, int start, FormCursor& cursor, const RecordBuffers& buffers,
             const AfterField& after_field) {
  const std::vector<ConstByteSpan> entries =
      ui::FieldEntries(ConstByteSpan(ui::CurrentScreenBlock()));
  if (entries.size() > static_cast<std::size_t>(kMaxFieldEntries)) {
    (void)store::CloseAll();
    console::EndProgram(kExitTooManyFields);
  }
  std::vector<FieldEntry> fields(entries.begin(), entries.end());
  const int count = static_cast<int>(fields.size());
  if (last == 0) {
    for (int i = count - 1; i >= 0; --i) {
      if (fields[i].InputFlag() != 0) {
        last = i;
        break;
      }
    }
  }
  cursor.edited = cursor.next = start;
  last = std::min(last, count - 1);
  if (start >= count || first < 0 || first > last) return console::kKeyF10;
  bool any = false;
  for (int i = first; i <= last; ++i) {
    any = any || (fields[i].InputFlag() != 0 && !fields[i].Value(buffers).empty());
  }
  if (!any) return console::kKeyF10;
  return FormLoop(std::move(fields), first, last, buffers, after_field).Run(start, cursor);
}

}  // namespace ov::forms
