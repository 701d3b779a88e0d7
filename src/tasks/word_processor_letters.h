// Letters of the steps that send stored letters to a run of contacts (LETTER, AUTO LTR, and
// FAX LETTER for Word and WordStar letters) when the system works with a word processor (its
// code '1' to '5'): one merge of the letter for all the contacts, and the word processor run
// on it (letters/word_processor_merge.h).

#ifndef OV_TASKS_WORD_PROCESSOR_LETTERS_H_
#define OV_TASKS_WORD_PROCESSOR_LETTERS_H_

#include <string>
#include <string_view>
#include <vector>

#include "selection/step_context.h"

namespace ov::tasks {

// True when the system's word-processor code is one of the merge's (wpmerge/merge_formats.h).
bool UsesWordProcessor();

// Merges the letter `letter` (its name; its header from P5.DAT, message 250 when missing,
// its document path made anew from the current settings) as a letter of the system's word
// processor for the contacts `numbers` (record numbers, in order; one that cannot be read is
// left out) and runs the word processor on the merge. Returns 0 when it ran and ended well,
// another value when nothing was merged or a program failed (the merge has told why: a
// document that cannot be read says nothing, DOS commands off message 842, a failed program
// 844). Nothing is logged here: the step logs what it sent.
int MergeForWordProcessor(const selection::StepContext& step, std::string_view letter,
                          const std::vector<std::string>& numbers);

// True when the system's word processor works on ODT and DOCX documents (code '6').
bool MergesIntoDocuments();

// For ODT and DOCX documents: the letter merged for the contacts as MergeForWordProcessor
// merges it, into one document saved as the file `target` (a DOS path) with its data file
// beside it, or as a PDF of it when `pdf` (letters::WordProcessorMerge::Save), in place of
// the word processor's run. 0 when saved, another value otherwise (the merge has said why).
// REQUIRES: MergesIntoDocuments().
int SaveMergedDocument(const selection::StepContext& step, std::string_view letter,
                       const std::vector<std::string>& numbers, std::string_view target, bool pdf);

// What MergeForWordProcessor does: for the steps' tests, another merge in place of the word
// processor's own; null puts the word processor's own back.
using MergeFunction = int (*)(const selection::StepContext& step, std::string_view letter,
                              const std::vector<std::string>& numbers);
void SetWordProcessorMerge(MergeFunction merge);

}  // namespace ov::tasks

#endif  // OV_TASKS_WORD_PROCESSOR_LETTERS_H_
