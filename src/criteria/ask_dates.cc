#include "criteria/ask_dates.h"

#include <cstdio>

#include "criteria/evaluate.h"
#include "forms/editors.h"
#include "forms/field_types.h"
#include "platform/console/keys.h"
#include "session/session.h"
#include "ui/screen_writer.h"

namespace ov::criteria {

bool AskCriteriaDates(Criteria& criteria, std::string_view compiled,
                      const records::DictionaryBlock& contacts,
                      const records::DictionaryBlock* companies, std::string_view heading,
                      bool attended) {
  if (!attended) return true;
  Session& s = TheSession();
  for (int i = 0; i < kConditions; ++i) {
    Condition& c = criteria.conditions[i];
    if (!Uses(compiled, i) || c.field < records::kFirstActivityField) continue;
    const records::DictionaryBlock& dictionary =
        criteria.classes[i] == kCompanyClass && companies != nullptr ? *companies : contacts;
    if (c.field >= records::FieldCount(dictionary)) continue;
    const records::FieldEntry entry = records::EntryAt(dictionary, c.field);
    if (entry.type != forms::kDate || c.value[0] == '?') continue;
    ui::ClearRect(10, 1, 20, 78);
    char caption[80];
    std::snprintf(caption, sizeof caption, "%.*s %-15.15s %2.2s",
                  static_cast<int>(std::min<std::size_t>(heading.size(), 40)), heading.data(),
                  entry.name.c_str(), c.op.c_str());
    ui::WriteTextAt(10, 10, s.colours.label, caption);
    const int column = 10 + static_cast<int>(std::string_view(caption).size()) + 1;
    if (forms::EditDate(ByteSpan(c.value).first(8), 10, column) == console::kKeyEsc) {
      s.abort_flag = 1;
      return false;
    }
  }
  return true;
}

}  // namespace ov::criteria
