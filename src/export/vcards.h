// vCard exports (vcard_text.h): one card a contact, of version 3.0 or 4.0.

#ifndef OV_EXPORT_VCARDS_H_
#define OV_EXPORT_VCARDS_H_

#include <optional>
#include <string>

#include "export/export_output.h"
#include "export/export_writer.h"
#include "export/field_table.h"
#include "export/value_text.h"

namespace ov::exporting {

class VCards : public ExportWriter {
 public:
  // `database` names the database in the cards' UIDs; `suffix`, `email` and `note` the
  // columns of the name suffix, e-mail and note fields (none: left out); `countries` gives
  // the names of country codes.
  VCards(bool version4, std::string database, std::optional<ExportColumn> suffix,
         std::optional<ExportColumn> email, std::optional<ExportColumn> note,
         CodeDescriptions* countries, ExportOutput* out);

  void Contact(const ContactView& contact) override;

 private:
  const bool version4_;
  const std::string database_;
  std::optional<ExportColumn> suffix_, email_, note_;
  CodeDescriptions* countries_;
  ExportOutput* out_;
};

// The UID of a contact: "urn:ov:" + database + ":" + record number, each without blanks,
// characters other than letters, digits, "-", "." and "_" written as "_".
std::string ContactUid(std::string_view database, std::string_view number);

}  // namespace ov::exporting

#endif  // OV_EXPORT_VCARDS_H_
