// What a key shows while the function behind it is not part of the program yet.

#ifndef OV_CONTACTS_NOT_AVAILABLE_H_
#define OV_CONTACTS_NOT_AVAILABLE_H_

namespace ov::contacts {

constexpr int kMessageNotAvailable = 700;

// Asks message 700 ("not available") and waits for a key.
void ShowNotAvailable();

}  // namespace ov::contacts

#endif  // OV_CONTACTS_NOT_AVAILABLE_H_
