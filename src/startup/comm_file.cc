#include "startup/comm_file.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "ui/text.h"

namespace ov::startup {

namespace {

constexpr bool RangesAreOrderedAndInside() {
  std::size_t end = 0;
  for (const WrittenBackRange& range : kWrittenBackRanges) {
    if (range.offset < end) return false;
    end = range.offset + range.width;
  }
  return end <= kCommPendingKeys;
}
static_assert(RangesAreOrderedAndInside());

std::string Text(ConstByteSpan image, std::size_t offset, std::size_t width) {
  return GetText(Field(image, offset, width));
}

std::string TrimmedText(ConstByteSpan image, std::size_t offset, std::size_t width) {
  std::string text = Text(image, offset, width);
  ui::TrimRight(text);
  return text;
}

char Character(ConstByteSpan image, std::size_t offset) { return static_cast<char>(image[offset]); }

int Word(ConstByteSpan image, std::size_t offset) {
  return DecodeSigned16(Field(image, offset, 2));
}

void PutWord(ByteSpan image, std::size_t offset, int value) {
  EncodeFixed16(Field(image, offset, 2), static_cast<std::uint16_t>(value));
}

void PutCharacter(ByteSpan image, std::size_t offset, char c) {
  image[offset] = static_cast<Byte>(c);
}

}  // namespace

void DecodeCommFile(ConstByteSpan image, Session* session) {
  Session& s = *session;
  s.id_prefix = Text(image, kCommIdPrefix, kCommIdPrefixWidth);
  // "%10.10s", as the keys "35%10.10s" and "06%10.10s" are built from it.
  char name[kCommDatabaseNameWidth + 1];
  std::snprintf(name, sizeof name, "%10.10s",
                Text(image, kCommDatabaseName, kCommDatabaseNameWidth).c_str());
  s.database_name = name;
  s.organisation_name = TrimmedText(image, kCommOrganisationName, kCommOrganisationNameWidth);
  s.database_dir = TrimmedText(image, kCommDatabaseDir, kCommDirWidth);
  s.activity_dir = TrimmedText(image, kCommActivityDir, kCommDirWidth);
  s.definitions_dir = TrimmedText(image, kCommDefinitionsDir, kCommDirWidth);
  s.modem_setup1 = Text(image, kCommModemSetup1, kCommModemSetupWidth);
  s.modem_setup2 = Text(image, kCommModemSetup2, kCommModemSetupWidth);
  s.country_code = Text(image, kCommCountryCode, kCommCountryCodeWidth);
  s.multi_contact = Character(image, kCommMultiContact);
  s.task_key = Text(image, kCommTaskKey, kCommTaskIdWidth);
  s.user_id = Text(image, kCommUserId, kCommUserIdWidth);
  s.user_group = Character(image, kCommUserGroup);
  s.loaded_form_id = Text(image, kCommLoadedFormId, kCommLoadedFormIdWidth);
  s.layout_digit = Character(image, kCommLayoutDigit);
  s.dos_commands = Word(image, kCommDosCommands);
  s.owner_checks = Word(image, kCommOwnerChecks);
  s.dialer = Word(image, kCommDialer);
  s.formal_salutation = Word(image, kCommFormalSalutation);
  s.letter_logging = Word(image, kCommLetterLogging);
  s.modem_ready = Word(image, kCommModemReady);
  s.follow_up_rule = Word(image, kCommFollowUpRule);
  s.colours.normal = Word(image, kCommNormalColour);
  s.colours.label = Word(image, kCommLabelColour);
  s.colours.highlight = Word(image, kCommHighlightColour);
  s.colours.message = Word(image, kCommMessageColour);
  s.colours.background = Word(image, kCommBackgroundColour);
  s.users = Word(image, kCommUsers);
  s.com_port = Word(image, kCommComPort);
  s.access_level = Word(image, kCommAccessLevel);
  s.colours.window_attribute = Word(image, kCommWindowAttribute);
  s.auto_numbering = Character(image, kCommAutoNumbering);
  std::memcpy(s.database_record.data(), &image[kCommDatabaseRecord], kCommDatabaseRecordWidth);
  std::memcpy(s.printer_definition.data(), &image[kCommPrinterDefinition],
              kCommPrinterDefinitionWidth);
}

void EncodeCommFile(const Session& s, ByteSpan image) {
  PutText(Field(image, kCommIdPrefix, kCommIdPrefixWidth), s.id_prefix);
  PutText(Field(image, kCommDatabaseName, kCommDatabaseNameWidth), s.database_name);
  PutText(Field(image, kCommOrganisationName, kCommOrganisationNameWidth), s.organisation_name);
  PutText(Field(image, kCommDatabaseDir, kCommDirWidth), s.database_dir);
  PutText(Field(image, kCommActivityDir, kCommDirWidth), s.activity_dir);
  PutText(Field(image, kCommDefinitionsDir, kCommDirWidth), s.definitions_dir);
  PutText(Field(image, kCommModemSetup1, kCommModemSetupWidth), s.modem_setup1);
  PutText(Field(image, kCommModemSetup2, kCommModemSetupWidth), s.modem_setup2);
  PutText(Field(image, kCommCountryCode, kCommCountryCodeWidth), s.country_code);
  PutCharacter(image, kCommMultiContact, s.multi_contact);
  ByteSpan task = Field(image, kCommTaskKey, kCommTaskKeyWidth);
  std::memset(task.data(), 0, task.size());
  PutText(task.first(kCommTaskIdWidth), s.task_key);
  PutText(Field(image, kCommUserId, kCommUserIdWidth), s.user_id);
  PutCharacter(image, kCommUserGroup, s.user_group);
  PutText(Field(image, kCommLoadedFormId, kCommLoadedFormIdWidth), s.loaded_form_id);
  image[kCommLoadedFormId + kCommLoadedFormIdWidth] = 0;
  PutCharacter(image, kCommLayoutDigit, s.layout_digit);
  PutWord(image, kCommDosCommands, s.dos_commands);
  PutWord(image, kCommOwnerChecks, s.owner_checks);
  PutWord(image, kCommDialer, s.dialer);
  PutWord(image, kCommFormalSalutation, s.formal_salutation);
  PutWord(image, kCommLetterLogging, s.letter_logging);
  PutWord(image, kCommModemReady, s.modem_ready);
  PutWord(image, kCommFollowUpRule, s.follow_up_rule);
  PutWord(image, kCommNormalColour, s.colours.normal);
  PutWord(image, kCommLabelColour, s.colours.label);
  PutWord(image, kCommHighlightColour, s.colours.highlight);
  PutWord(image, kCommMessageColour, s.colours.message);
  PutWord(image, kCommBackgroundColour, s.colours.background);
  PutWord(image, kCommUsers, s.users);
  PutWord(image, kCommComPort, s.com_port);
  PutWord(image, kCommAccessLevel, s.access_level);
  PutWord(image, kCommWindowAttribute, s.colours.window_attribute);
  PutCharacter(image, kCommAutoNumbering, s.auto_numbering);
  std::memcpy(&image[kCommDatabaseRecord], s.database_record.data(), kCommDatabaseRecordWidth);
  std::memcpy(&image[kCommPrinterDefinition], s.printer_definition.data(),
              kCommPrinterDefinitionWidth);
}

std::vector<console::KeyCode> PendingKeys(ConstByteSpan image) {
  std::vector<console::KeyCode> keys;
  for (std::size_t at = kCommPendingKeys; at < kCommPendingKeys + kCommPendingKeysWidth; at += 2) {
    const console::KeyCode code = DecodeFixed16(Field(image, at, 2));
    if (code == console::kKeyNone) break;
    keys.push_back(code);
  }
  return keys;
}

void EncodePendingKeys(std::span<const console::KeyCode> keys, ByteSpan image) {
  ByteSpan field = Field(image, kCommPendingKeys, kCommPendingKeysWidth);
  std::memset(field.data(), 0, field.size());
  for (std::size_t i = 0; i < keys.size() && i < kMaxPendingKeys; ++i) {
    if (keys[i] == console::kKeyNone) break;
    EncodeFixed16(field.subspan(2 * i, 2), keys[i]);
  }
}

void WriteBack(const Session& session, std::span<const console::KeyCode> undelivered,
               ByteSpan image) {
  std::array<Byte, kCommFileSize> settings{};
  EncodeCommFile(session, settings);
  for (const WrittenBackRange& range : kWrittenBackRanges) {
    std::memcpy(&image[range.offset], &settings[range.offset], range.width);
  }
  EncodePendingKeys(undelivered, image);
}

}  // namespace ov::startup
