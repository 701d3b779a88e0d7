// The field list and batch file the letter editor hands to the word processor: the fields a
// letter can merge, and the commands that start the word processor on a document.

#ifndef OV_DICTIONARY_FIELD_LIST_H_
#define OV_DICTIONARY_FIELD_LIST_H_

#include <string>
#include <string_view>

#include "platform/dos/private_file.h"

namespace ov::dictionary {

// The word-processor codes that have a field list.
inline constexpr std::string_view kWordProcessorDigits = "12345";

// The two files handed to the word processor: its field list and the batch file that starts
// it. Private temporary files (platform/dos/private_file.h), so nobody else can read, plant or
// swap them and users sharing a directory never meet; removed when this goes.
struct FieldListFiles {
  dos::PrivateFile list;
  dos::PrivateFile batch;
};

// Writes the field list and the batch file into `files` (made new; REQUIRES: none made yet)
// and returns true. Nothing is written (false) when the word-processor code of PARM.SYS
// (options record "*******", offset 39) is not one of "12345" or cannot be read; when DDB.SYS
// of the database directory cannot be read (message 193 is shown); when `document` or the
// word-processor path holds a control character or one of & | < > ^ % (they would change
// the batch file's commands); or when a file cannot be made or written.
//
// The field list holds the 11 merge fields ("%03d   %-15s"), then each contact field that
// has a CodedFieldRecord: an account-rep field ("F", kind "2") as its 8 sub-fields,
// "%03dS%d %-15s" when `digit` is "1" or "4", else "%03d.%d %-15s"; another "F" field as
// "%03d d %15.15s" (its description can be merged); any other as "%03d   %15.15s". A field
// without a CodedFieldRecord is left out.
//
// The batch file: "@echo off" unless WPTEST is set; "wp-tsr <field list's path> <digit>
// <helper option>" when wp-tsr.exe is in the current directory; a change to the word
// processor's drive and directory; the program, with `document` when it is not empty; and,
// with wp-tsr.exe, the current directory's FREE-WP.
bool WriteFieldList(std::string_view document, char digit, FieldListFiles* files);

}  // namespace ov::dictionary

#endif  // OV_DICTIONARY_FIELD_LIST_H_
