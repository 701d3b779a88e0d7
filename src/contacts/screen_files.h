// The open database files the contact, company and activity screens work with. Handles the
// screens do not have are 0.

#ifndef OV_CONTACTS_SCREEN_FILES_H_
#define OV_CONTACTS_SCREEN_FILES_H_

#include "store/record_manager.h"

namespace ov::contacts {

struct ScreenFiles {
  store::Handle control = 0;  // CONTROL.SYS: the system screens
  store::Handle help = 0;     // HELP.SYS
  store::Handle volume = 0;   // VOLUME.SYS: screens, counter, territories, key table
  store::Handle p1 = 0;       // contacts
  store::Handle p2 = 0;       // companies; 0 unless the database keeps companies
  store::Handle p3 = 0;       // codes
  store::Handle p4 = 0;       // activities
  store::Handle p8 = 0;       // the task's selection file; 0 when none is browsed
};

}  // namespace ov::contacts

#endif  // OV_CONTACTS_SCREEN_FILES_H_
