#include "tools/ovsetup/demo_data.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "platform/recman/engine.h"
#include "records/activity_record.h"
#include "records/company_record.h"
#include "records/contact_record.h"
#include "store/record_manager.h"
#include "tools/ovsetup/database_files.h"

namespace ov::setup {

namespace {

using Record = std::vector<Byte>;

// The codes below are those of data/codes.txt (the demo's tests check every one used).
// clang-format off
constexpr const char* kRepCodes[] = {"JSM", "RKL", "MLO", "TNG"};

struct Place { const char* city; const char* state; const char* country; const char* area; const char* zip; };
constexpr Place kPlaces[] = {
    {"New York", "NY", "US", "212", "10001"}, {"Buffalo", "NY", "US", "716", "14201"},
    {"San Francisco", "CA", "US", "415", "94105"}, {"Los Angeles", "CA", "US", "213", "90012"},
    {"Austin", "TX", "US", "512", "78701"}, {"Dallas", "TX", "US", "214", "75201"},
    {"Chicago", "IL", "US", "312", "60601"}, {"Seattle", "WA", "US", "206", "98101"},
    {"Boston", "MA", "US", "617", "02108"}, {"Toronto", "ON", "CN", "416", "M5H 2N2"},
    {"Vancouver", "BC", "CN", "604", "V6C 1A1"}, {"Montreal", "QC", "CN", "514", "H3B 1A7"},
};
constexpr const char* kFirstNames[] = {
    "James", "Mary", "John", "Linda", "Michael", "Susan", "David", "Karen", "Richard",
    "Nancy", "Joseph", "Lisa", "Charles", "Betty", "Daniel", "Sandra", "Paul", "Ashley",
    "Mark", "Donna", "George", "Carol", "Kevin", "Michelle", "Brian", "Emily"};
constexpr const char* kLastNames[] = {
    "Anderson", "Baker", "Carter", "Dawson", "Ellis", "Fischer", "Garcia", "Harris",
    "Ingram", "Jensen", "Keller", "Larsen", "Morgan", "Novak", "Owens", "Patel", "Quinn",
    "Reyes", "Schmidt", "Turner", "Underwood", "Vasquez", "Walker", "Young", "Zimmer"};
constexpr const char* kNameParts[] = {
    "Acme", "Summit", "Pioneer", "Atlas", "Beacon", "Cedar", "Delta", "Evergreen", "Falcon",
    "Granite", "Harbor", "Ironwood", "Juniper", "Keystone", "Lakeside", "Meridian", "Northern",
    "Orion", "Pinnacle", "Redwood", "Sterling", "Trident", "Unity", "Vista", "Westfield"};
constexpr const char* kNameEnds[] = {"Industries", "Systems", "Supply", "Partners",
                                     "Manufacturing", "Health", "Foods", "Software"};
constexpr const char* kStreets[] = {"Main Street", "Oak Avenue", "Park Road", "Market Street",
                                    "King Street", "Elm Drive", "Harbour Way", "Lake Shore Road"};
constexpr const char* kComments[] = {
    "Discussed requirements for the next quarter.", "Left a message with the assistant.",
    "Sent the product brochure and price list.", "Asked for a quote on 50 units.",
    "Interested in a demonstration at their office.", "Budget approved; waiting for the order.",
    "Prefers to be contacted by e-mail.", "Follow up after the trade show."};
constexpr const char* kSources[] = {"ADV", "REF", "SHW", "WEB"};
constexpr const char* kIndustries[] = {"MFG", "RET", "FIN", "HLT", "EDU"};
constexpr const char* kTitles[] = {"President", "Vice President", "Purchasing Manager",
                                   "IT Manager", "Sales Director", "Chief Financial Officer"};
constexpr const char* kActivityCodes[] = {"CAL", "MTG", "LTR", "EML", "DEM", "QUO", "ORD"};
constexpr const char* kFollowUpCodes[] = {"CAL", "MTG", "SND", "QUO", "VIS"};
// clang-format on

template <typename T, std::size_t N>
const T& Pick(std::mt19937& random, const T (&items)[N]) {
  return items[random() % N];
}

std::string Number(long n) {
  char text[32];
  std::snprintf(text, sizeof text, "%10ld", n);
  return text;
}

// The expected revenue, probability and rating of a contact at sales stage `stage`.
void PutProspects(std::mt19937& random, std::size_t stage, Record& record) {
  const auto& own = kDemoContactFields;
  double probability = kDemoStageProbability[stage];
  if (probability > 0 && probability < 100) {
    probability += static_cast<double>(static_cast<int>(random() % 11) - 5);
  }
  const double revenue = 2500.0 * static_cast<double>(1 + random() % 40);
  const int rating =
      std::clamp(1 + static_cast<int>(probability) / 25 + static_cast<int>(random() % 3) - 1, 1, 5);
  layout::PutDouble(record, layout::Named(own, "expected revenue"), revenue);
  layout::PutDouble(record, layout::Named(own, "probability"), probability);
  layout::PutByte(record, layout::Named(own, "rating"), static_cast<Byte>(rating));
}

// A date of the demo's year, day `day` (0 to 364) of 2026.
std::string Date(int day) {
  static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int month = 0;
  day %= 365;
  while (day >= kMonthDays[month]) day -= kMonthDays[month++];
  char text[32];
  std::snprintf(text, sizeof text, "2026%02d%02d", month + 1, day + 1);
  return text;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

// One file being filled in a bulk transaction.
class Writer {
 public:
  explicit Writer(const std::string& path) : path_(path) {}
  std::string Open() {
    recman::Status status = store::EngineFor(path_).Open(path_, recman::kOpenNormal, &file_);
    if (status == 0) status = file_->BeginBulk();
    return status == 0 ? "" : Failed("opening", status);
  }
  std::string Insert(const Record& record) {
    std::uint8_t key[recman::kMaxKeyLength];
    const recman::Status status =
        file_->Insert(record.data(), static_cast<std::uint16_t>(record.size()), 0, key);
    return status == 0 ? "" : Failed("writing", status);
  }
  std::string Close() {
    if (file_ == nullptr) return "";
    const recman::Status status = file_->EndBulk();
    file_.reset();
    return status == 0 ? "" : Failed("ending the writes to", status);
  }

 private:
  std::string Failed(const char* what, recman::Status status) const {
    return std::string(what) + " " + path_ + " failed with status " + std::to_string(status);
  }
  std::string path_;
  std::unique_ptr<recman::File> file_;
};

// The company block of a company and its contacts.
struct Company {
  std::string name;
  const Place* place = nullptr;
  std::string street;
  std::string phone;
  std::string fax;  // empty: none
  const char* rep = nullptr;
};

Company MakeCompany(std::mt19937& random, long index) {
  Company company;
  company.name = std::string(Pick(random, kNameParts)) + " " + Pick(random, kNameEnds);
  if (index >= static_cast<long>(std::size(kNameParts)))
    company.name += " " + std::to_string(index);
  company.place = &Pick(random, kPlaces);
  company.street = std::to_string(10 + random() % 9890) + " " + Pick(random, kStreets);
  company.phone = std::string(company.place->area) + "555" + std::to_string(1000 + random() % 9000);
  // Every third company has a fax beside its phone, dialled long distance.
  if (index % 3 == 0) company.fax = std::string(company.place->area) + "556" + company.phone.substr(6);
  company.rep = Pick(random, kRepCodes);
  return company;
}

void PutBlock(Record& record, const Company& company, long number) {
  const auto& shared = records::kSharedFields;
  layout::PutWord(record, layout::Named(shared, "length"),
                  static_cast<std::uint16_t>(record.size()));
  layout::PutText(record, layout::Named(shared, "record number"), Number(number));
  layout::PutText(record, layout::Named(shared, "company name"), company.name);
  const auto& address = kDemoAddressFields;
  layout::PutText(record, layout::Named(address, "address 1"), company.street);
  layout::PutText(record, layout::Named(address, "address 2"), "");
  layout::PutText(record, layout::Named(address, "address 3"), "");
  layout::PutText(record, layout::Named(address, "city"), company.place->city);
  layout::PutText(record, layout::Named(address, "state"), company.place->state);
  layout::PutText(record, layout::Named(shared, "zip code"), company.place->zip);
  layout::PutText(record, layout::Named(shared, "company phone"), company.phone);
  if (!company.fax.empty()) record[records::shared::kCompanyBlockRest.End() - 1] = '3';
}

Record CompanyRecord(const Company& company, long number) {
  Record record(kContactRecordLength, 0);
  PutBlock(record, company, number);
  const auto& fields = records::kCompanyFields;
  layout::PutText(record, layout::Named(fields, "owner code"), company.rep);
  layout::PutText(record, layout::Named(fields, "last change date"), "20260105");
  layout::PutText(record, layout::Named(fields, "country code"), company.place->country);
  layout::PutText(record, layout::Named(fields, "fax number"), company.fax);
  if (!company.fax.empty()) layout::PutText(record, layout::Named(fields, "fax call type"), "3");
  return record;
}

}  // namespace

DemoCounts CountsFor(long contacts) { return {contacts, std::max(1L, contacts / 5), contacts * 3}; }

std::string WriteDemoData(const std::string& directory, long contact_count,
                          const std::vector<Record>& code_records) {
  const DemoCounts counts = CountsFor(contact_count);
  Writer codes(directory + "/P3.DAT"), companies(directory + "/P2.DAT"),
      contacts(directory + "/P1.DAT"), activities(directory + "/P4.DAT");
  for (Writer* writer : {&codes, &companies, &contacts, &activities}) {
    if (std::string failure = writer->Open(); !failure.empty()) return failure;
  }
  std::string failure;
  for (const Record& code : code_records) {
    if (failure.empty()) failure = codes.Insert(code);
  }
  std::mt19937 random(20260101);
  // The prospects draw from a generator of their own: the rest of the data stays as it was.
  std::mt19937 prospects(20260102);
  std::vector<Company> blocks;
  for (long i = 0; failure.empty() && i < counts.companies; ++i) {
    blocks.push_back(MakeCompany(random, i));
    failure = companies.Insert(CompanyRecord(blocks.back(), i + 1));
  }
  const auto& fields = records::kContactFields;
  const auto& own = kDemoContactFields;
  // An activity's comment is one of kComments: their stored forms are made once.
  Record comments[std::size(kComments)];
  for (std::size_t c = 0; c < std::size(kComments); ++c) {
    records::ActivityWorkingForm working = records::EmptyActivity();
    records::PutCommentLine(working, 0, kComments[c]);
    records::ActivityStoredForm stored{};
    const std::size_t length =
        records::ToStoredForm(working, {kActivityMinimum, records::kActivityStoredMax}, stored);
    comments[c].assign(stored.begin(), stored.begin() + static_cast<long>(length));
  }
  for (long i = 0; failure.empty() && i < counts.contacts; ++i) {
    // Contacts come with their company in turn, so each company has contacts.
    const long company_index = i % counts.companies;
    const Company& company = blocks[static_cast<std::size_t>(company_index)];
    const long number = counts.companies + i + 1;
    Record record(kContactRecordLength, 0);
    PutBlock(record, company, number);
    const std::string first = Pick(random, kFirstNames);
    const std::string last = Pick(random, kLastNames);
    layout::PutText(record, layout::Named(fields, "name prefix"), "");
    layout::PutText(record, layout::Named(fields, "first name"), first);
    layout::PutText(record, layout::Named(fields, "middle initial"), "");
    layout::PutText(record, layout::Named(fields, "last name"), last);
    layout::PutText(record, layout::Named(fields, "salutation"), first);
    layout::PutText(record, layout::Named(fields, "job title"), Pick(random, kTitles));
    layout::PutText(record, layout::Named(fields, "owner code"), company.rep);
    layout::PutText(record, layout::Named(fields, "country code"), company.place->country);
    layout::PutText(record, layout::Named(fields, "fax number"), company.fax);
    layout::PutText(record, layout::Named(fields, "uses company address"), "Y");
    layout::PutText(record, layout::Named(fields, "company number"), Number(company_index + 1));
    layout::PutText(record, layout::Named(own, "e-mail"),
                    Lower(first + "." + last + "@" +
                          company.name.substr(0, company.name.find(' ')) + ".example.com"));
    layout::PutText(record, layout::Named(own, "source"), Pick(random, kSources));
    layout::PutText(record, layout::Named(own, "industry"), Pick(random, kIndustries));
    const std::size_t stage = random() % std::size(kDemoStages);
    layout::PutText(record, layout::Named(own, "sales stage"), kDemoStages[stage]);
    PutProspects(prospects, stage, record);

    // Three activities on days a few weeks apart; the last has an open follow-up.
    int day = static_cast<int>(random() % 200);
    std::string earliest, latest, latest_code, follow_date, follow_code;
    for (int a = 0; failure.empty() && a < 3; ++a) {
      // The stored form of the comment, its fixed part then filled in.
      Record activity = Pick(random, comments);
      const auto& af = records::kActivityFields;
      const std::string date = Date(day);
      const std::string code = Pick(random, kActivityCodes);
      layout::PutText(activity, layout::Named(af, "contact number"), Number(number));
      layout::PutText(activity, layout::Named(af, "activity date"), date);
      layout::PutByte(activity, layout::Named(af, "sequence"), static_cast<Byte>('A'));
      layout::PutText(activity, layout::Named(af, "activity code"), code);
      layout::PutText(activity, layout::Named(af, "account rep"), company.rep);
      layout::PutDouble(activity, layout::Named(af, "amount"),
                        code == std::string("ORD") || code == std::string("QUO")
                            ? 500.0 * static_cast<double>(1 + random() % 40)
                            : 0.0);
      layout::PutText(activity, layout::Named(af, "company number"), Number(company_index + 1));
      const bool last_one = a == 2;
      const std::string next = Date(day + 7 + static_cast<int>(random() % 21));
      const std::string next_code = Pick(random, kFollowUpCodes);
      layout::PutText(activity, layout::Named(af, "follow-up date"), next);
      layout::PutText(activity, layout::Named(af, "follow-up code"), next_code);
      layout::PutText(activity, layout::Named(af, "completed on"), last_one ? "" : next);
      layout::PutText(activity, layout::Named(af, "completed by"), last_one ? "" : company.rep);
      failure = activities.Insert(activity);
      if (a == 0) earliest = date;
      latest = date;
      latest_code = code;
      if (last_one) follow_date = next, follow_code = next_code;
      day += 10 + static_cast<int>(random() % 40);
    }
    layout::PutText(record, layout::Named(fields, "earliest activity date"), earliest);
    layout::PutText(record, layout::Named(fields, "latest activity date"), latest);
    layout::PutText(record, layout::Named(fields, "latest activity code"), latest_code);
    layout::PutText(record, layout::Named(fields, "follow-up date"), follow_date);
    layout::PutText(record, layout::Named(fields, "follow-up code"), follow_code);
    layout::PutText(record, layout::Named(fields, "last change date"), latest);
    if (failure.empty()) failure = contacts.Insert(record);
  }
  for (Writer* writer : {&codes, &companies, &contacts, &activities}) {
    std::string closed = writer->Close();
    if (failure.empty()) failure = closed;
  }
  return failure;
}

}  // namespace ov::setup
