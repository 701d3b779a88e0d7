/*
 * Loads the contact dictionary and then overwrites its low slots with the values only a letter
 * has, so that a placeholder finds them in the same table as contact fields.
 */
#include "letters/letter_fields.h"

#include <string>

namespace ov::letters {
namespace {

constexpr int kTypeText = 0;
constexpr int kTypeNumber = 7;
constexpr int kFirstAddressLine = 4;
constexpr int kAddressLines = 8;
constexpr int kAddressLineLength = 37;

}  // namespace

bool LoadLetterFields(records::DictionaryBlock* block) {
  // The load comes first because the entries below replace what it put in the block.
  if (!records::LoadDictionary(records::kContactDictionaryFile, block)) return false;
  records::PutNamedEntry(*block, 1, "System Date", kTypeText, 16, 0);
  records::PutNamedEntry(*block, 2, "Page Number", kTypeNumber, 5, 0);
  records::PutNamedEntry(*block, 3, "Record Count", kTypeNumber, 3, 0);
  for (int line = 1; line <= kAddressLines; ++line) {
    records::PutNamedEntry(*block, kFirstAddressLine + line - 1,
                           "Address Block " + std::to_string(line), kTypeText, kAddressLineLength,
                           0);
  }
  for (int slot = records::kFirstActivityField; slot <= records::kLastActivityField; ++slot) {
    records::PutNamedEntry(*block, slot, "N/A", kTypeText, 0, 0);
  }
  return true;
}

}  // namespace ov::letters
