#include "contacts/not_available.h"

#include "messages/messages.h"

namespace ov::contacts {

void ShowNotAvailable() { (void)messages::Ask(kMessageNotAvailable); }

}  // namespace ov::contacts
