// The demo database's data: the code tables of P3.DAT, and companies (P2.DAT), contacts
// (P1.DAT) and their activities (P4.DAT) made up from a fixed seed, so that the same count
// always gives the same records.
//
// The company block holds address lines 1 to 3 (30 each at 42, 72, 102), the city (20 at
// 132), the state (2 at 152), the zip code (10 at 154) and the phone (20 at 164); a contact
// also keeps, after its fixed fields, the dictionary fields of DemoContactField.

#ifndef OV_TOOLS_OVSETUP_DEMO_DATA_H_
#define OV_TOOLS_OVSETUP_DEMO_DATA_H_

#include <string>
#include <vector>

#include "platform/layout.h"

namespace ov::setup {

// The contacts of the demo (`ovsetup --demo`).
constexpr long kDemoContacts = 200;

// How many of each record `contacts` contacts come with: a company for every 5 contacts
// (at least one), 3 activities a contact. Record numbers run from 1: the companies first,
// then the contacts, so the counter's last number is companies + contacts.
struct DemoCounts {
  long contacts = 0;
  long companies = 0;
  long activities = 0;
};
DemoCounts CountsFor(long contacts);

// The address fields of the company block and the contact's own dictionary fields.
inline constexpr auto kDemoAddressFields = std::to_array<layout::Field>({
    {"address 1", 42, 30, layout::Kind::kText},
    {"address 2", 72, 30, layout::Kind::kText},
    {"address 3", 102, 30, layout::Kind::kText},
    {"city", 132, 20, layout::Kind::kText},
    {"state", 152, 2, layout::Kind::kText},
});
inline constexpr auto kDemoContactFields = std::to_array<layout::Field>({
    {"e-mail", 406, 40, layout::Kind::kText},
    {"source", 446, 3, layout::Kind::kText},
    {"industry", 449, 3, layout::Kind::kText},
    {"sales stage", 452, 3, layout::Kind::kText},
    {"expected revenue", 455, 8, layout::Kind::kDouble},
    {"probability", 463, 8, layout::Kind::kDouble},
    {"rating", 471, 1, layout::Kind::kByte},
});

// A contact's prospects follow its sales stage: the probability (percent) the stage gives,
// a few points either way, 100 for a deal won and 0 for one lost; an expected revenue of
// 2,500 to 100,000 in steps of 2,500; a rating of 1 to 5 stars that rises with the
// probability.
constexpr const char* kDemoStages[] = {"LD", "QL", "PR", "NG", "WN", "LS"};
constexpr double kDemoStageProbability[] = {10, 25, 50, 75, 100, 0};

// Writes the code records (code_tables.h) into P3.DAT and `contacts` contacts with their
// companies and activities into P1.DAT, P2.DAT and P4.DAT of `directory` (a host path; the
// files exist and are empty), each file in one bulk transaction. The records use the codes
// of data/codes.txt. Returns "" or what failed.
[[nodiscard]] std::string WriteDemoData(const std::string& directory, long contacts,
                                        const std::vector<std::vector<Byte>>& codes);

}  // namespace ov::setup

#endif  // OV_TOOLS_OVSETUP_DEMO_DATA_H_
