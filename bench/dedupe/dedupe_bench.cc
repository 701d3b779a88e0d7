// The duplicate finder over a generated database of 100,000 contacts, 1,000 of them planted
// duplicates of others (ours), beside one SQL self-join on the same normalised keys over a
// plain SQLite table of them, indexed (baseline). The generated contacts first get an e-mail
// address and a phone number of their own, so that the planted pairs are the only ones meant;
// each duplicate varies its original one way, in turn:
//   e-mail    the address in upper case with blanks, another person, another phone
//   name      the names in other case, punctuation in the last name, blanks in the company
//   phone     the same digits written otherwise, another person and e-mail
//   all       all three at once
// At the end the ratio ours / baseline and the finder's precision and recall against the
// planted pairs are printed.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "bench_file.h"
#include "dedupe/duplicates.h"
#include "ratio_reporter.h"
#include "records/contact_record.h"
#include "session/session.h"
#include "store/record_manager.h"
#include "store/scoped_file.h"

namespace {

using namespace ov;
using bench::Check;

// Measures how fast and how accurately dedupe::FindPairs finds duplicates whose true partners are
// known. The first use of TheWorld generates the contacts, gives them distinct e-mail addresses
// and phones, inserts varied copies of some while noting each pair, and then loads the normalised
// keys of the whole file into SQLite. One benchmark runs the finder on P1.DAT, the other a
// self-join on that table. The finder's last result stays in a global, which main compares with
// the noted pairs after the benchmarks have run.
constexpr int kGenerated = 99000, kPlanted = 1000;
constexpr layout::Field kEmail = {"e-mail", 406, 40, layout::Kind::kText};  // the generated one
constexpr long kFirstPlanted = 900000;

// State shared by both benchmarks and main. A planted pair holds the original's number first and
// the copy's second, both in the 10-character form stored in the record. The object is not
// deleted; main closes the connection and removes the directory.
struct World {
  std::filesystem::path dir;
  std::set<std::pair<std::string, std::string>> planted;
  sqlite3* baseline = nullptr;
};

std::string Number(long n) {
  // Right-aligned in 10 characters, so that comparing numbers as text agrees with their numeric
  // order.
  char text[16];
  std::snprintf(text, sizeof text, "%10ld", n);
  return text;
}

std::string Upper(std::string text) {
  // The cast matters for bytes above 127: toupper is undefined for negative values other than EOF.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A contact's own e-mail address and phone, from `n`.
void MakeOwn(ByteSpan record, long n, const char* tag) {
  layout::PutText(record, kEmail, "c" + std::to_string(n) + tag + "@example.com");
  char phone[24];
  // The last seven digits come from n modulo 10,000,000 and the area code from the rest, so nearby
  // values of n get different phones. For example, n = 900004 gives (200) 090-0004 and n = 198
  // gives (200) 000-0198.
  std::snprintf(phone, sizeof phone, "(%03ld) %03ld-%04ld", 200 + n / 10000000 % 800,
                n / 10000 % 1000, n % 10000);
  layout::PutText(record, records::contact::kCompanyPhone, phone);
}

void Vary(ByteSpan copy, ConstByteSpan original, int kind, long n) {
  const bool all = kind == 3;
  // For a single variation the copy first becomes a different person with its own e-mail and
  // phone; the blocks below then bring back one key in altered form. The company stays, but the
  // new name stops the name and company from matching. With kind 3 the copy keeps the original's
  // values, and each is altered.
  if (!all) {
    MakeOwn(copy, n, "x");
    layout::PutText(copy, records::contact::kFirstName, "Other");
    layout::PutText(copy, records::contact::kLastName, "Person" + std::to_string(n));
  }
  layout::PutText(copy, records::contact::kUsesCompanyAddress, "N");
  if (kind == 0 || all) {
    layout::PutText(copy, kEmail, " " + Upper(layout::GetText(original, kEmail)));
  }
  if (kind == 1 || all) {
    std::string last = layout::GetText(original, records::contact::kLastName);
    // The hyphen goes into the middle: Miller becomes Mil-ler and is stored as MIL-LER.
    last.insert(last.size() / 2, "-");
    layout::PutText(copy, records::contact::kLastName, Upper(last));
    layout::PutText(copy, records::contact::kFirstName,
                    Lower(layout::GetText(original, records::contact::kFirstName)));
    std::string company = layout::GetText(original, records::contact::kCompanyName);
    // Doubles the first blank, or adds a leading one if the name has none. With the final dot,
    // Acme Tools becomes "Acme  Tools.".
    company.insert(company.find(' ') == std::string::npos ? 0 : company.find(' '), " ");
    layout::PutText(copy, records::contact::kCompanyName, company + ".");
  }
  if (kind == 2 || all) {
    std::string digits;
    for (char c : layout::GetText(original, records::contact::kCompanyPhone))
      if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
    // Regroups the bare digits, so (200) 000-0198 becomes 200.000.0198.
    layout::PutText(copy, records::contact::kCompanyPhone,
                    digits.substr(0, 3) + "." + digits.substr(3, 3) + "." + digits.substr(6));
  }
}

void Exec(sqlite3* db, const char* sql) {
  Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql);
}

// The plain table of the normalised keys, as dedupe::KeysOf gives them, with an index on each.
sqlite3* MakeBaseline(const std::filesystem::path& path, store::Handle p1) {
  sqlite3* db = nullptr;
  Check(sqlite3_open(path.c_str(), &db) == SQLITE_OK, "baseline open");
  Exec(db,
       "CREATE TABLE contacts(number TEXT PRIMARY KEY, email TEXT, name TEXT, phone TEXT);"
       "BEGIN");
  sqlite3_stmt* insert = nullptr;
  Check(sqlite3_prepare_v2(db, "INSERT INTO contacts VALUES (?1, ?2, ?3, ?4)", -1, &insert,
                           nullptr) == SQLITE_OK,
        "prepare");
  std::vector<Byte> record(records::kContactBufferSize);
  (void)store::Start(p1, 0, "");
  while (store::ReadNext(p1, record) == 0) {
    // The keys are computed here, ahead of the benchmark, so the baseline's time covers the join
    // but not the normalising.
    const dedupe::Keys keys = dedupe::KeysOf(record, kEmail.offset, kEmail.width);
    const std::string number = layout::GetRaw(record, records::contact::kNumber);
    const std::string* values[] = {&number, &keys.email, &keys.name_and_company, &keys.phone};
    for (int i = 0; i < 4; ++i) {
      // An empty key is stored as NULL, which equals nothing in SQL, not even another NULL. Stored
      // as empty strings, contacts lacking an e-mail address would all pair with one another.
      if (values[i]->empty()) {
        sqlite3_bind_null(insert, i + 1);
      } else {
        sqlite3_bind_text(insert, i + 1, values[i]->c_str(), -1, SQLITE_TRANSIENT);
      }
    }
    Check(sqlite3_step(insert) == SQLITE_DONE, "insert");
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  // Building the indexes after the load is cheaper than updating them on each insert. ANALYZE
  // gives the query planner statistics for choosing among them.
  Exec(db,
       "COMMIT; CREATE INDEX by_email ON contacts(email); CREATE INDEX by_name ON "
       "contacts(name); CREATE INDEX by_phone ON contacts(phone); ANALYZE");
  return db;
}

World& TheWorld() {
  // The static pointer makes the setup run once, on the first call, however often the benchmark
  // functions are entered.
  static World* world = [] {
    auto* w = new World;
    w->dir = std::filesystem::temp_directory_path() / ("dedupe_bench." + std::to_string(getpid()));
    std::filesystem::remove_all(w->dir);
    const std::string command = std::string(OVSETUP_PATH) + " --generate " +
                                std::to_string(kGenerated) + " " + w->dir.string() + " >/dev/null";
    Check(std::system(command.c_str()) == 0, "ovsetup --generate");
    std::filesystem::current_path(w->dir);
    Session& s = TheSession();
    s.database_dir = s.activity_dir = s.definitions_dir = "SALES";
    s.database_name = "SALES";
    s.user_id = "NNN";
    s.users = 1;
    Check(store::Initialise() == 0, "initialise");
    store::ScopedFile p1("SALES\\P1.DAT", store::kOpenNormal);
    Check(p1.ok(), "P1.DAT");
    // The contacts are read into memory in full before the first write, so no write happens during
    // the read-next loop. The copies are later made from these updated records.
    std::vector<std::vector<Byte>> contacts;
    std::vector<Byte> record(records::kContactBufferSize);
    (void)store::Start(p1.handle(), 0, "");
    while (store::ReadNext(p1.handle(), record) == 0)
      contacts.emplace_back(record.begin(), record.begin() + DecodeFixed16(record));
    for (std::size_t i = 0; i < contacts.size(); ++i) {
      MakeOwn(contacts[i], static_cast<long>(i), "");
      const std::string number = layout::GetRaw(contacts[i], records::contact::kNumber);
      Check(store::WriteRecord(p1.handle(), number, contacts[i]) == 0, "write");
    }
    // Spreads the originals evenly over the file. With 99,000 contacts the step is 99, so the
    // originals are at positions 0, 99, 198 and so on up to 98901.
    const std::size_t step = contacts.size() / kPlanted;
    for (int i = 0; i < kPlanted; ++i) {
      const std::vector<Byte>& original = contacts[static_cast<std::size_t>(i) * step];
      std::vector<Byte> copy = original;
      const std::string number = Number(kFirstPlanted + i);
      layout::PutText(copy, records::contact::kNumber, number);
      // i % 4 takes the four variations in turn, which gives 250 planted pairs of each.
      Vary(copy, original, i % 4, kFirstPlanted + i);
      Check(store::InsertRecord(p1.handle(), number, copy) == 0, "insert");
      w->planted.insert({layout::GetRaw(original, records::contact::kNumber), number});
    }
    // Must come after the planting, since the table is filled from what P1.DAT holds at this
    // point.
    w->baseline = MakeBaseline(w->dir / "baseline.db", p1.handle());
    return w;
  }();
  return *world;
}

// Overwritten by each iteration of BM_FindOurs and read by main. It stays empty if a filter leaves
// that benchmark out.
std::vector<dedupe::Pair> found;

void BM_FindOurs(benchmark::State& state) {
  World& w = TheWorld();
  (void)w;
  store::ScopedFile p1("SALES\\P1.DAT", store::kOpenReadOnly);
  for (auto _ : state) {
    found = dedupe::FindPairs(p1.handle());
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["pairs"] = static_cast<double>(found.size());
}

void BM_FindBaseline(benchmark::State& state) {
  World& w = TheWorld();
  sqlite3_stmt* join = nullptr;
  // The condition a.number < b.number keeps a contact from pairing with itself and yields a pair
  // in one order only. UNION drops repeats, so a pair that agrees in e-mail, name and phone counts
  // once, not three times.
  Check(sqlite3_prepare_v2(w.baseline,
                           "SELECT a.number, b.number FROM contacts a JOIN contacts b"
                           " ON b.email = a.email AND a.number < b.number"
                           " UNION SELECT a.number, b.number FROM contacts a JOIN contacts b"
                           " ON b.name = a.name AND a.number < b.number"
                           " UNION SELECT a.number, b.number FROM contacts a JOIN contacts b"
                           " ON b.phone = a.phone AND a.number < b.number",
                           -1, &join, nullptr) == SQLITE_OK,
        "prepare join");
  long pairs = 0;
  for (auto _ : state) {
    pairs = 0;
    while (sqlite3_step(join) == SQLITE_ROW) ++pairs;
    sqlite3_reset(join);
  }
  sqlite3_finalize(join);
  state.counters["pairs"] = static_cast<double>(pairs);
}

BENCHMARK(BM_FindOurs)->Name("FindPairs/ours")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FindBaseline)
    ->Name("FindPairs/baseline")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ov::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  World& w = TheWorld();
  std::size_t hits = 0, names_only = 0;
  for (const dedupe::Pair& p : found) {
    // The lookup depends on order: a pair is a hit only when the finder puts the original's number
    // first, as the planted set does.
    const bool hit = w.planted.count({p.first, p.second}) != 0;
    hits += hit;
    // Counts unplanted pairs whose sole reason is the name and company; one that also shares an
    // e-mail or phone is left out.
    names_only += !hit && p.reasons == dedupe::kSameNameAndCompany;
  }
  // The generator gives some contacts of one company the same names: pairs, but not planted.
  std::printf(
      "\nplanted pairs %zu, pairs found %zu, of them planted %zu; not planted %zu, %zu of "
      "them same name and company\n",
      w.planted.size(), found.size(), hits, found.size() - hits, names_only);
  // Precision is the planted share of the pairs found, recall the found share of the pairs
  // planted. With 990 hits among 1,100 pairs found they would be 0.9000 and 0.9900. Precision is
  // printed as 0 when nothing was found, which avoids dividing by zero.
  std::printf("precision %.4f  recall %.4f\n",
              found.empty() ? 0.0 : static_cast<double>(hits) / static_cast<double>(found.size()),
              static_cast<double>(hits) / static_cast<double>(w.planted.size()));
  benchmark::Shutdown();
  sqlite3_close(w.baseline);
  (void)store::CloseAll();
  // The setup made the generated directory the working directory, so the program steps out of it
  // before deleting it.
  std::filesystem::current_path("/");
  std::filesystem::remove_all(w.dir);
  return 0;
}
