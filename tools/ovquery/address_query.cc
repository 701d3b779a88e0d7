/*
 * Searches the contacts of P1.DAT by reading the file from start to end and testing the joined
 * name, the company and the address of each record. The dictionary entry of the e-mail field,
 * which EmailField can choose, gives the offset and width at which the address is read. Matching
 * is done in code page 437, the form of the stored text, and the matches are converted to UTF-8.
 */
#include "ovquery/address_query.h"

#include <algorithm>
#include <cctype>

#include "find/match.h"
#include "forms/field_types.h"
#include "platform/console/cp437.h"
#include "platform/dos/path_text.h"
#include "records/contact_record.h"
#include "store/scoped_file.h"

namespace ov::query {
namespace {

// For a text of blanks only, find_last_not_of gives npos, and npos + 1 is 0, so everything is
// erased. The min then keeps substr within the empty string.
std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

// A field's bytes as text: NULs as blanks.
std::string Raw(ConstByteSpan record, std::size_t offset, std::size_t width) {
  std::string text;
  // The second bound cuts off a field that the dictionary places partly or wholly beyond the
  // record.
  for (std::size_t i = offset; i < offset + width && i < record.size(); ++i) {
    text += record[i] == 0 ? ' ' : static_cast<char>(record[i]);
  }
  return text;
}

bool IsText(int type) {
  return type == forms::kAlpha || type == forms::kAlphaUpper || type == forms::kIntlPhone;
}

}  // namespace

// The search begins at kFirstOwnField, which leaves 0 free to mean that no field was found.
int EmailField(const records::DictionaryBlock& dictionary) {
  for (int n = records::kFirstOwnField; n < records::FieldCount(dictionary); ++n) {
    const records::FieldEntry e = records::EntryAt(dictionary, n);
    std::string name = e.name;
    // The lambda takes an unsigned char because toupper is undefined for negative values, which
    // bytes above 0x7F can be as plain char.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (IsText(e.type) && name.find("MAIL") != std::string::npos) return n;
  }
  return 0;
}

bool FindAddresses(const std::string& database_dir, const records::DictionaryBlock& dictionary,
                   int email, const std::string& text, std::vector<Match>* matches,
                   std::string* problem) {
  std::string wanted;
  // A text with no code page 437 form is searched for with its bytes unchanged.
  if (!console::Utf8TextToCp437(text, &wanted)) wanted = text;
  const records::FieldEntry e = records::EntryAt(dictionary, email);
  const std::size_t email_offset = records::ValueOffset(e);
  const auto email_width = static_cast<std::size_t>(e.length);
  namespace contact = records::contact;
  // The 1 is for the blank that joins first and last name below.
  const std::size_t name_width = contact::kFirstName.width + 1 + contact::kLastName.width;
  const find::BrowseMatcher in_name(find::Condition::kSF, wanted, static_cast<int>(name_width));
  const find::BrowseMatcher in_company(find::Condition::kSF, wanted,
                                       static_cast<int>(contact::kCompanyName.width));
  const find::BrowseMatcher in_address(find::Condition::kSF, wanted, static_cast<int>(email_width));

  store::ScopedFile p1(dos::JoinPath(database_dir, "P1.DAT"), store::kOpenReadOnly);
  if (!p1.ok()) {
    *problem =
        "cannot open P1.DAT of " + database_dir + " (status " + std::to_string(p1.status()) + ")";
    return false;
  }
  records::ContactRecord record{};
  (void)store::Start(p1.handle(), 0, "");
  store::Status status;
  while ((status = store::ReadNext(p1.handle(), record)) == 0) {
    const std::string address = Trimmed(Raw(record, email_offset, email_width));
    // Contacts without an address are dropped before matching, even if their name or company would
    // match.
    if (address.empty()) continue;
    const std::string first = Trimmed(layout::GetText(record, contact::kFirstName));
    const std::string last = Trimmed(layout::GetText(record, contact::kLastName));
    // The second trim removes the joining blank when either the first or the last name is empty.
    const std::string name = Trimmed(first + " " + last);
    const std::string company =
        Trimmed(Raw(record, contact::kCompanyName.offset, contact::kCompanyName.width));
    if (in_name.Test(name) != find::Verdict::kMatch &&
        in_company.Test(company) != find::Verdict::kMatch &&
        in_address.Test(address) != find::Verdict::kMatch) {
      continue;
    }
    matches->push_back({console::Cp437TextToUtf8(address), console::Cp437TextToUtf8(name),
                        console::Cp437TextToUtf8(company)});
  }
  // Status 9 is the normal end of the reading. With any other status the result is false, though
  // matches may already hold the contacts found before it.
  if (status != 9) {
    *problem = "reading P1.DAT failed with status " + std::to_string(status);
    return false;
  }
  return true;
}

}  // namespace ov::query
