#include "criteria/matcher.h"

#include <utility>

#include "records/field_dictionary.h"

namespace ov::criteria {

CriteriaMatcher::CriteriaMatcher(const Criteria& criteria, std::string compiled)
    : criteria_(criteria), compiled_(std::move(compiled)) {
  for (int i = 0; i < kConditions; ++i) {
    used_[i] = Uses(compiled_, i);
    if (!used_[i]) continue;
    const int field = criteria_.conditions[i].field;
    if (records::IsActivityField(field)) activity_conditions_ = true;
    if (field >= records::kFirstOwnField && criteria_.classes[i] == kCompanyClass)
      company_conditions_ = true;
  }
}

void CriteriaMatcher::TestContact(const FieldSource& contact, const FieldSource* company) {
  for (int i = 0; i < kConditions; ++i) {
    const Condition& c = criteria_.conditions[i];
    if (!used_[i] || c.field < records::kFirstOwnField) continue;
    results_[i] = TestCondition(c, contact, company, criteria_.classes[i], {});
  }
}

bool CriteriaMatcher::TestActivity(const FieldSource& contact, ConstByteSpan activity) {
  std::string comment;
  for (int i = 0; i < kConditions; ++i) {
    const Condition& c = criteria_.conditions[i];
    if (!used_[i] || !records::IsActivityField(c.field)) continue;
    if (comment.empty()) comment = JoinComment(activity);
    results_[i] = TestCondition(c, contact, nullptr, ' ', comment);
  }
  return Evaluate(compiled_, results_);
}

bool CriteriaMatcher::ContactPasses() const {
  Results contact_only = results_;
  for (int i = 0; i < kConditions; ++i) {
    if (records::IsActivityField(criteria_.conditions[i].field)) contact_only[i] = false;
  }
  return Evaluate(compiled_, contact_only);
}

}  // namespace ov::criteria
