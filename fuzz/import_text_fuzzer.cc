// The readers of import files: the input as a comma-delimited line, a CSV file, a vCard
// file, a date and a value of every field type. Nothing may crash, and every CSV record read
// must read back the same from the line written for it (the reject file's form).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "forms/dates.h"
#include "fuzz_check.h"
#include "import/line_formats.h"
#include "import/text_records.h"
#include "import/value_rules.h"
#include "merge/csv_text.h"

namespace {

std::FILE* Stream(std::string_view text) {
  std::FILE* f = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), f);
  std::rewind(f);
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ov::import;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> values;
  (void)SplitDelimited(input, &values);
  OV_FUZZ_CHECK(values.size() <= static_cast<std::size_t>(kMaxColumns));
  (void)SliceFixed(input, {{"a", 'a', 5, 0, ' ', 1}, {"b", 'a', 3000, 0, ' ', 4}});

  std::FILE* csv = Stream(input);
  CsvReader reader(csv);
  CsvRecord record;
  std::vector<std::vector<std::string>> records;
  while (reader.Next(&record)) records.push_back(record.fields);
  std::fclose(csv);
  for (const std::vector<std::string>& fields : records) {
    if (fields.size() == 1 && fields[0].empty()) continue;  // a blank line reads as none
    std::FILE* again = Stream(ov::merge::CsvRecord(fields));
    CsvReader back(again);
    OV_FUZZ_CHECK(back.Next(&record) && record.fields == fields);
    std::fclose(again);
  }

  std::FILE* cards = Stream(input);
  VcardReader vcards(cards);
  Vcard card;
  for (int n = 0; n < 1000 && vcards.Next(&card); ++n) {
  }
  std::fclose(cards);

  const ov::forms::CalendarDate today{2027, 1, 3};
  std::string text(input.substr(0, 64)), date;
  if (ConvertDate(text, today, &date)) OV_FUZZ_CHECK(date.empty() || date.size() == 8);
  for (int type = 0; type <= 15; ++type) {
    std::string value = text;
    (void)NormaliseValue(type, 10, false, today, &value);
  }
  std::string stored;
  (void)Utf8ToStored(input, &stored);
  return 0;
}
