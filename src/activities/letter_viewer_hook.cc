/*
 * Holds one viewer for the whole program in a static function object, empty until SetLetterViewer
 * fills it.
 */
#include "activities/letter_viewer_hook.h"

#include <utility>

#include "activities/activity_messages.h"
#include "messages/messages.h"

namespace ov::activities {
namespace {

LetterViewer& Installed() {
  static LetterViewer viewer;
  return viewer;
}

}  // namespace

void SetLetterViewer(LetterViewer viewer) { Installed() = std::move(viewer); }

void ViewSentLetter(const records::ActivityWorkingForm& activity) {
  // Calling an empty std::function would throw, so it is tested first.
  if (Installed()) {
    Installed()(activity);
  } else {
    (void)messages::Ask(kMessageLetterNotAvailable);
  }
}

}  // namespace ov::activities
