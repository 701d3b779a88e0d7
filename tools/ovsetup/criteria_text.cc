/*
 * Translates criteria between their written form and the stored block of a letter expression plus
 * numbered conditions. ParseCriteria splits the text into tokens, tracks whether an operand or a
 * connective is due, and has ParseCondition fill one condition and its class at a time.
 * CriteriaText compiles the stored expression and writes a full condition wherever a letter stood.
 * Both directions test fields and operators with HasField and Offers against the dictionaries
 * passed in, which LoadDictionaries can supply.
 */
#include "tools/ovsetup/criteria_text.h"

#include <algorithm>
#include <vector>

#include "criteria/compile.h"
#include "tools/ovsetup/catalogue_text.h"
#include "tools/ovsetup/field_values.h"

namespace ov::setup {
namespace {

using criteria::Condition;
using criteria::Criteria;

constexpr char kCompany[] = "company";

// The quoted flag keeps a value apart from syntax: in 27 EQ "AND" the last token has the text AND,
// yet Is("AND") is false for it.
struct Token {
  std::string text;
  bool quoted = false;
  bool Is(std::string_view word) const { return !quoted && text == word; }
};

// The words, quoted values and parentheses of a criteria text; false for an unclosed quote.
bool Tokens(std::string_view text, std::vector<Token>* tokens) {
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (c == ' ') {
      ++at;
    } else if (c == '(' || c == ')') {
      tokens->push_back({std::string(1, c)});
      ++at;
    } else if (c == '"') {
      // The next double quote ends the value whatever stands before it, which is why a quote
      // inside a value is written \x22. Two quotes in a row give an empty quoted token, a valid
      // way to write an empty value.
      const std::size_t end = text.find('"', at + 1);
      if (end == std::string_view::npos) return false;
      tokens->push_back({std::string(text.substr(at + 1, end - at - 1)), true});
      at = end + 1;
    } else {
      // A word also ends at a parenthesis or quote without a blank, so "(27" gives "(" and "27". A
      // word that runs to the end of the text yields npos, which min turns into the text's size.
      const std::size_t end = std::min(text.find_first_of(" ()\"", at), text.size());
      tokens->push_back({std::string(text.substr(at, end - at))});
      at = end;
    }
  }
  return true;
}

const records::DictionaryBlock* DictionaryOf(const Dictionaries& dictionaries, bool company) {
  return company ? dictionaries.companies : dictionaries.contacts;
}

// True when the dictionary has field `n` for criteria: an activity field or one of its own.
bool HasField(const records::DictionaryBlock* dictionary, bool company, int n) {
  // The null test comes first so that an absent dictionary simply has no fields. Numbers run up to
  // FieldCount - 1, and an entry whose name is blank counts as absent.
  const int first = company ? records::kFirstOwnField : records::kFirstActivityField;
  return dictionary != nullptr && n >= first && n < records::FieldCount(*dictionary) &&
         Trimmed(records::EntryAt(*dictionary, n).name) != "";
}

// The offered operators are two letters and a "/" each, so a real match starts at a multiple of 3,
// and the last one needs its "/" too. The length test matters as well: with "EQ/NE/" offered, the
// text "EQ/NE" would match at 0 but is not one operator.
bool Offers(int type, std::string_view op) {
  const std::string_view offered = criteria::OperatorsFor(type);
  const std::size_t at = offered.find(std::string(op) + "/");
  return op.size() == 2 && at != std::string_view::npos && at % 3 == 0;
}

// "field 27 (State)".
std::string FieldName(bool company, int n, const records::FieldEntry& entry) {
  return std::string(company ? "company " : "") + "field " + std::to_string(n) + " (" +
         std::string(Trimmed(entry.name)) + ")";
}

// Parses the condition at tokens[*at] into *condition; "" or what is wrong.
std::string ParseCondition(const std::vector<Token>& tokens, std::size_t* at,
                           const Dictionaries& dictionaries, Condition* condition,
                           char* field_class) {
  // The caller guarantees that a token exists at *at. On success *at has moved past the whole
  // condition: three tokens, or four with the company prefix.
  const bool company = tokens[*at].Is(kCompany);
  if (company && dictionaries.companies == nullptr) {
    return "company fields belong to the criteria of a task's selection";
  }
  if (company) ++*at;
  // *at is at most tokens.size() here, even when "company" was the last word, so the unsigned
  // subtraction cannot wrap.
  if (tokens.size() - *at < 3) return "a condition is a field number, an operator and a value";
  const Token& field = tokens[*at];
  const Token& op = tokens[*at + 1];
  const Token& value = tokens[*at + 2];
  *at += 3;
  int n = 0;
  // Number has to run before HasField, because it sets the n that HasField tests.
  if (field.quoted || !Number(field.text, 1, 32767, &n) ||
      !HasField(DictionaryOf(dictionaries, company), company, n)) {
    const records::DictionaryBlock* dictionary = DictionaryOf(dictionaries, company);
    const int last = dictionary != nullptr ? records::FieldCount(*dictionary) - 1 : 0;
    return "no field " + field.text + " in the " + (company ? "company" : "contact") +
           " fields for criteria (" +
           std::to_string(company ? records::kFirstOwnField : records::kFirstActivityField) +
           " to " + std::to_string(last) + ")";
  }
  // HasField has returned true, so the dictionary is known not to be null.
  const records::FieldEntry entry = records::EntryAt(*DictionaryOf(dictionaries, company), n);
  if (op.quoted || !Offers(entry.type, op.text)) {
    std::string offered(criteria::OperatorsFor(entry.type));
    std::replace(offered.begin(), offered.end(), '/', ' ');
    return FieldName(company, n, entry) + " takes the operators " + std::string(Trimmed(offered)) +
           ", not " + op.text;
  }
  // An unquoted connective or parenthesis here means that the value was left out. In 27 EQ AND 54
  // EQ LD the word AND is reported, not taken as the value of field 27.
  if (!value.quoted &&
      (value.text == "(" || value.text == ")" || value.text == "AND" || value.text == "OR")) {
    return FieldName(company, n, entry) + " " + op.text + " has no value (\"" + value.text +
           "\" in double quotes is one)";
  }
  condition->field = n;
  condition->op = op.text;
  if (std::string why = PutConditionValue(entry, value.text, condition->value); !why.empty()) {
    return FieldName(company, n, entry) + " " + why;
  }
  *field_class = company ? criteria::kCompanyClass : ' ';
  return "";
}

// The words of the stored expression joined as the text form joins them: "(" glued to what
// follows, ")" to what comes before.
std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // The words "(", "A", "AND", "B", ")", "OR", "C" become "(A AND B) OR C". CriteriaText passes
    // whole conditions as single words, which works because only the parentheses are treated
    // specially.
    if (i > 0 && words[i - 1] != "(" && words[i] != ")") text += ' ';
    text += words[i];
  }
  return text;
}

// A value as one token of the text.
std::string Quoted(const std::string& value) {
  std::string text;
  // Quotes are replaced first, so the test for a plain word need not look for them: 7" becomes
  // 7\x22 and stays unquoted, while an empty value or one with a blank gets quotes around it.
  for (char c : value) text += c == '"' ? std::string("\\x22") : std::string(1, c);
  const bool plain = !text.empty() && text.find_first_of(" ()") == std::string::npos &&
                     text != "AND" && text != "OR";
  return plain ? text : "\"" + text + "\"";
}

}  // namespace

// *c is reset before anything is checked, so a failed parse does not leave the earlier criteria in
// place.
std::string ParseCriteria(std::string_view text, const Dictionaries& dictionaries, Criteria* c) {
  *c = Criteria();
  // The final copy overwrites only as many characters as the expression has; the blanks put here
  // pad the rest.
  c->expression.fill(' ');
  c->classes.fill(' ');
  for (Condition& condition : c->conditions) condition.value.fill(' ');
  std::vector<Token> tokens;
  if (!Tokens(text, &tokens)) return "a double quote is not closed";
  std::vector<std::string> words;
  int depth = 0;
  int conditions = 0;
  bool operand = true;  // a condition or "(" comes next
  // A "(" keeps operand true and a ")" keeps it false; a condition clears it and AND or OR sets
  // it. Two conditions in a row are refused that way, and so is "( )", where the ")" reaches
  // ParseCondition as a bad condition.
  for (std::size_t at = 0; at < tokens.size();) {
    const Token& token = tokens[at];
    if (operand && token.Is("(")) {
      words.push_back("(");
      ++depth;
      ++at;
    } else if (operand) {
      // Tested before the parse because conditions is the index of the slot about to be filled; it
      // also keeps the letters within A to Z.
      if (conditions == criteria::kConditions) return "criteria have at most 26 conditions";
      if (std::string why = ParseCondition(tokens, &at, dictionaries, &c->conditions[conditions],
                                           &c->classes[conditions]);
          !why.empty()) {
        return why;
      }
      words.push_back(std::string(1, static_cast<char>('A' + conditions++)));
      operand = false;
    } else if (token.Is(")")) {
      // The depth is compared before it is lowered, so a ")" at depth 0 is refused at once.
      if (depth-- == 0) return "a ) without its (";
      words.push_back(")");
      ++at;
    } else if (token.Is("AND") || token.Is("OR")) {
      words.push_back(token.text);
      operand = true;
      ++at;
    } else {
      return "AND, OR or ) comes after a condition, not " + token.text;
    }
  }
  // Empty text also ends with operand true, but it is valid and gives blank criteria.
  if (operand && !tokens.empty()) return "the criteria end without their last condition";
  if (depth > 0) return "a ( is not closed";
  std::string expression = Joined(words);
  // Each & saves two characters and each | saves one. 26 conditions joined by AND take 26 + 25 * 5
  // = 151 characters, over the 134 allowed, but 26 + 25 * 3 = 101 with &. Only parentheses can
  // push the short form past the limit.
  if (expression.size() > criteria::kExpressionWidth) {
    for (std::string& word : words) {
      if (word == "AND") word = "&";
      if (word == "OR") word = "|";
    }
    expression = Joined(words);
  }
  if (expression.size() > criteria::kExpressionWidth) {
    return "the criteria are too long: their stored expression takes " +
           std::to_string(expression.size()) + " of 134 characters";
  }
  std::copy(expression.begin(), expression.end(), c->expression.begin());
  return "";
}

std::string CriteriaText(const Criteria& c, const Dictionaries& dictionaries, std::string* error) {
  error->clear();
  if (criteria::IsBlankExpression(c)) return "";
  std::string compiled;
  // Working from the compiled form makes the spelling irrelevant: & and AND both come out as AND.
  const criteria::CompileError failed = criteria::CompileExpression(c.expression, &compiled);
  if (failed.number != 0) {
    *error = "criteria whose expression does not compile (error " + std::to_string(failed.number) +
             " at \"" + failed.word + "\")";
    return "";
  }
  std::vector<std::string> words;
  // The last compiled byte is not taken as a word, and i + 1 < size also holds for an empty
  // result, where size - 1 would wrap.
  for (std::size_t i = 0; i + 1 < compiled.size(); ++i) {
    const Byte b = static_cast<Byte>(compiled[i]);
    // Connectives and parentheses must be sorted out before the byte is used as an index: what is
    // left is a condition number, 0 for A, 1 for B.
    if (b == criteria::kAnd || b == criteria::kOr) {
      words.push_back(b == criteria::kAnd ? "AND" : "OR");
      continue;
    }
    if (b == criteria::kOpen || b == criteria::kClose) {
      words.push_back(b == criteria::kOpen ? "(" : ")");
      continue;
    }
    const Condition& condition = c.conditions[b];
    const bool company =
        c.classes[b] == criteria::kCompanyClass && dictionaries.companies != nullptr;
    const std::string letter(1, static_cast<char>('A' + b));
    if (!HasField(DictionaryOf(dictionaries, company), company, condition.field)) {
      *error = "criteria whose condition " + letter + " names field " +
               std::to_string(condition.field) + ", which the dictionary does not have";
      return "";
    }
    const records::FieldEntry entry =
        records::EntryAt(*DictionaryOf(dictionaries, company), condition.field);
    if (!Offers(entry.type, condition.op)) {
      *error = "criteria whose condition " + letter + " has an operator its field does not take";
      return "";
    }
    // Letters are not written, so parsing the text again numbers the conditions by appearance: a
    // stored "B AND A" comes back as "A AND B" with the two conditions swapped, and a condition
    // the expression does not use is dropped.
    words.push_back(std::string(company ? "company " : "") + std::to_string(condition.field) + " " +
                    condition.op + " " + Quoted(ConditionValueText(entry, condition.value)));
  }
  return Joined(words);
}

void LoadDictionaries(std::string_view directory, LoadedDictionaries* loaded) {
  if (records::ReadFieldDictionaryAt(RecordFilePath(directory, records::kContactDictionaryFile),
                                     false, &loaded->contacts)) {
    records::ExtendDictionary(loaded->contacts, true);
    // in_use points into *loaded itself, so the object has to outlive its users, and a copy's
    // pointers would still refer to the original. A dictionary that could not be read leaves its
    // pointer null.
    loaded->in_use.contacts = &loaded->contacts;
  }
  if (records::ReadFieldDictionaryAt(RecordFilePath(directory, records::kCompanyDictionaryFile),
                                     true, &loaded->companies)) {
    records::ExtendDictionary(loaded->companies, false);
    loaded->in_use.companies = &loaded->companies;
  }
}

}  // namespace ov::setup
