// The record files of a database, made with all their keys:
//
//   file     record length      keys (offset:width, segments joined by +)
//   P1.DAT   1024               0 record number 2:10; 1 company name 12:30; 2 last name 215:20;
//                               3 zip code 154:10; 4 company number 396:10 (the key table's
//                               company key)
//   P2.DAT   1024               0 record number 2:10; 1 company name 12:30
//   P3.DAT   327                0 kind and code 2:10; 1 kind 2:1 + description 12:20 + kind
//                               and code 2:10 (the code list's name order)
//   P4.DAT   67 to 4864         0 contact, date, sequence 2:19; 1 company number 57:10 +
//                               date, sequence 12:9
//   P5.DAT   704                0 kind and name 2:7; 1 kind 2:1 + folder 112:6 + name 3:6
//   P6.DAT   14 to 13310        0 definition key and record number 2:9
//   CP5.DAT, CP6.DAT            as P5.DAT and P6.DAT (the company report's definition)
//   CP7.DAT  as P7.DAT          0 key 2:12
// Every key but key 0 allows duplicates and may change on update; keys collate through
// UPPER.ALT.

#ifndef OV_TOOLS_OVSETUP_DATABASE_FILES_H_
#define OV_TOOLS_OVSETUP_DATABASE_FILES_H_

#include <string>

#include "platform/recman/engine.h"
#include "records/letter_records.h"

namespace ov::setup {

constexpr int kContactRecordLength = 1024;
constexpr int kCodeRecordLength = 327;
constexpr int kActivityMinimum = 128;  // stored activities are multiples of 64 bytes
constexpr std::size_t kLetterFolderOffset = records::LetterField("folder").offset;

// The file description of database file `name` ("P1.DAT"...), as the table above gives it;
// one without keys for a name the table lacks.
recman::FileSpec DatabaseFileSpec(const std::string& name);

// Creates P1.DAT to P6.DAT, CP5.DAT, CP6.DAT and CP7.DAT in `directory` (a DOS path relative
// to the current directory) and enters each in that directory's BTPARMS.SYS. Returns "" or
// what failed.
[[nodiscard]] std::string MakeDatabaseFiles(const std::string& directory);

}  // namespace ov::setup

#endif  // OV_TOOLS_OVSETUP_DATABASE_FILES_H_
