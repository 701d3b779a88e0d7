// Starting the word processor on a letter's document, with the field list beside it.

#ifndef OV_LETTERS_WORD_PROCESSOR_H_
#define OV_LETTERS_WORD_PROCESSOR_H_

#include "platform/coding.h"

namespace ov::letters {

// Writes the field list and the batch file that starts the word processor on the document of
// `header` as private temporary files (dictionary/field_list.h), runs the batch file with the
// batch runner, and removes both afterwards. Nothing runs when they cannot be written. ODT
// and DOCX documents (code '6') have no field list: the word processor is started on the
// document itself (OpenInWordProcessor).
void EditDocument(ConstByteSpan header);

}  // namespace ov::letters

#endif  // OV_LETTERS_WORD_PROCESSOR_H_
