// Merged ODT and DOCX letters handed on: saved as the file the user chose, the document with
// its data file beside it, or a PDF of the document that LibreOffice makes.

#ifndef OV_LETTERS_DOCUMENT_OUTPUT_H_
#define OV_LETTERS_DOCUMENT_OUTPUT_H_

#include <string>

#include "letters/document_letter.h"

namespace ov::letters {

constexpr int kMessageBadDocument = 860;     // %s %s: the document and what is wrong with it
constexpr int kMessageNoPdfConverter = 861;  // LibreOffice is not installed
constexpr int kMessagePdfFailed = 862;       // %s: the document LibreOffice did not convert
constexpr int kMessageNotSaved = 863;        // %s %s: the file and why

// Loads the letter's document as its template. False when it cannot be, after message 860
// naming it and what is wrong (asked when `attended`, else on the message line).
bool LoadDocumentLetter(DocumentLetter& letter, bool attended);

// Saves the letters merged so far at the host path `target`: the document, and its data file
// at `target` with the extension ".csv"; with `pdf`, only a PDF of the document (converted
// from a private temporary file). No file is written through a link. True when saved;
// otherwise false after message 861, 862 or 863, or 842 for a PDF while DOS commands are off
// (LibreOffice is not run).
bool SaveDocumentLetters(DocumentLetter& letter, const std::string& target, bool pdf,
                         bool attended);

}  // namespace ov::letters

#endif  // OV_LETTERS_DOCUMENT_OUTPUT_H_
