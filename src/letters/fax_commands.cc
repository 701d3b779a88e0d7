/*
 * Turns the stored fax settings and a contact record into child programs ready to run. A caller
 * reads the settings once, then for each contact builds a dial string and a recipient name and
 * passes both, with the path of the printed letter, to FaxPrograms. No state is kept between
 * calls. An empty dial string is the sign that there is nothing to dial, so callers test for it
 * before going on.
 */
#include "letters/fax_commands.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "activities/dialer_settings.h"
#include "merge/output_preparation.h"
#include "platform/dos/batch_runner.h"
#include "platform/dos/environment.h"
#include "platform/dos/path.h"
#include "records/contact_record.h"
#include "ui/text.h"

namespace ov::letters {
namespace {

using records::FaxField;

// The characters of `text` above the blank.
std::string Printable(std::string_view text) {
  // Blanks inside the text go too, so "555 1234" gives "5551234". The cast keeps bytes above 127
  // from comparing as negative where char is signed.
  std::string kept;
  for (char c : text) {
    if (static_cast<unsigned char>(c) > ' ') kept += c;
  }
  return kept;
}

std::string Trimmed(std::string text) {
  ui::TrimRight(text);
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? "" : text.substr(first);
}

// `word` with each "[doc]", "[fax]" and "[name]" in it replaced by its value, in one pass:
// a value put in is never looked at again.
std::string Filled(std::string_view word, std::string_view document, std::string_view dial,
                   std::string_view name) {
  const std::pair<std::string_view, std::string_view> values[] = {
      {"[doc]", document}, {"[fax]", dial}, {"[name]", name}};
  std::string filled;
  // With word "F[fax]" and dial "5551234", `at` goes from 0 to 1 to 6 and the result is
  // "F5551234".
  for (std::size_t at = 0; at < word.size();) {
    bool replaced = false;
    for (const auto& [placeholder, value] : values) {
      if (word.substr(at).starts_with(placeholder)) {
        filled += value;
        at += placeholder.size();
        replaced = true;
        break;
      }
    }
    // A "[" that begins none of the three placeholders is copied as it stands; the match is
    // case-sensitive, so "[FAX]" stays in the word.
    if (!replaced) filled += word[at++];
  }
  return filled;
}

}  // namespace

std::optional<FaxSettings> ReadFaxSettings(store::Handle parm, bool attended) {
  std::array<Byte, records::kFaxSettingsSize> record{};
  if (store::ReportFileError("read", parm,
                             store::ReadRecord(parm, records::kFaxSettingsKey, record)) != 0) {
    merge::Say(attended, kMessageNoFaxSettings);
    return std::nullopt;
  }
  FaxSettings settings;
  const layout::Field& commands = FaxField("commands");
  for (int i = 0; i < records::kFaxCommandLines; ++i) {
    // The command lines lie back to back in the record, line i starting i widths after the field's
    // offset.
    const auto bytes =
        ConstByteSpan(record).subspan(commands.offset + i * commands.width, commands.width);
    std::string line(bytes.begin(), bytes.end());
    // The line ends at its first NUL; without this cut the string would carry the NUL and whatever
    // follows it into the command.
    line.erase(std::find(line.begin(), line.end(), '\0'), line.end());
    settings.commands[i] = Trimmed(line);
  }
  settings.printer = layout::GetRaw(record, FaxField("printer"));
  return settings;
}

char FaxCallType(ConstByteSpan contact) {
  const char c = static_cast<char>(contact[records::shared::kCompanyBlockRest.End() - 1]);
  return c != 0 && kFaxCallTypes.find(c) != std::string_view::npos ? c : 0;
}

std::string FaxDialString(ConstByteSpan contact, char call_type, store::Handle p3) {
  // Only the presence of EUROPHON counts; its value is not looked at.
  const bool international = dos::GetEnv("EUROPHON").has_value();
  std::string number = layout::GetRaw(contact, records::contact::kFaxNumber);
  // The cut to 10 is made before blanks are dropped, because it counts positions in the stored
  // field, not digits.
  number = Printable(number.substr(0, international ? number.size() : 10));
  // Taken from the raw field and not from `number`: for "   5551234" this gives "5551234", whereas
  // skipping 3 characters of the squeezed number would leave only "1234".
  const std::string local =
      international ? number
                    : Printable(layout::GetRaw(contact, records::contact::kFaxNumber).substr(3, 7));
  std::optional<activities::RepRecord> rep;
  if (p3 != 0) {
    const std::string owner = layout::GetRaw(contact, records::contact::kOwnerCode);
    rep = activities::ReadDiallingSettings(p3, owner, owner);
  }
  // A missing rep and a name not in the field table both give an empty part, so the number is then
  // dialled without it.
  const auto part = [&rep](std::string_view name) {
    if (!rep) return std::string();
    for (const layout::Field& f : activities::kDiallingFields) {
      if (f.name == name) return Printable(layout::GetRaw(*rep, f));
    }
    return std::string();
  };
  std::string dial;
  // For the stored number "2125551234" without EUROPHON, type 1 gives "5551234", type 2 "15551234"
  // and type 3 "12125551234".
  switch (call_type) {
    case '1':
      dial = local;
      break;
    case '2':
      dial = "1" + local;
      break;
    case '3':
      dial = "1" + number;
      break;
    case '4':
      dial = (part("card first part").empty() ? "" : "1") + part("card first part") +
             part("card second part") + number + part("card after part");
      break;
    case '5':
      dial = part("type 5 part") + number;
      break;
    case '6':
      dial = part("type 6 part") + number;
      break;
    default:
      break;
  }
  // The filter comes last so that it covers the rep's parts as well as the number:
  // "9,1(212)555-1234" becomes "9,12125551234".
  std::string kept;
  for (char c : dial) {
    if (kDialCharacters.find(c) != std::string_view::npos) kept += c;
  }
  return kept;
}

std::string FaxRecipient(ConstByteSpan contact) {
  std::string name = Trimmed(layout::GetRaw(contact, records::shared::kCompanyName));
  if (name.empty()) name = Trimmed(layout::GetRaw(contact, records::contact::kLastName));
  std::string kept;
  for (char c : name) {
    // Blanks are changed before the filter, which would otherwise drop them and run the words
    // together: "Smith & Co." becomes "Smith--Co.".
    if (c == ' ') c = '-';
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-') kept += c;
  }
  return kept;
}

std::vector<dos::ChildSpec> FaxPrograms(const FaxSettings& settings, std::string_view document,
                                        std::string_view dial, std::string_view name) {
  std::vector<dos::ChildSpec> programs;
  const std::string here = dos::CurrentDirectory();
  for (const std::string& line : settings.commands) {
    if (line.empty()) continue;
    dos::ChildSpec spec;
    for (const std::string& word : dos::CommandWords(line)) {
      spec.argv.push_back(Filled(word, document, dial, name));
    }
    // A line that yields no words is passed over, since argv[0] is needed just below.
    if (spec.argv.empty()) continue;
    dos::PlaceProgram(spec.argv[0], here, &spec);
    const std::string host = dos::HostPath(here);
    spec.directory = host.empty() ? "." : host;
    programs.push_back(std::move(spec));
  }
  return programs;
}

}  // namespace ov::letters
