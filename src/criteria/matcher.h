// Deciding whether a contact, or one of its activities, meets compiled criteria: conditions
// on contact (or company) fields are tested once per contact, conditions on activity fields
// (12 to 20) once per activity.

#ifndef OV_CRITERIA_MATCHER_H_
#define OV_CRITERIA_MATCHER_H_

#include <string>

#include "criteria/condition.h"
#include "criteria/criteria_block.h"
#include "criteria/evaluate.h"

namespace ov::criteria {

class CriteriaMatcher {
 public:
  // `compiled` is the compiled expression of `criteria` (compile.h). Only the letters the
  // expression uses are tested.
  CriteriaMatcher(const Criteria& criteria, std::string compiled);

  // True when a letter the expression uses has a condition on an activity field.
  bool HasActivityConditions() const { return activity_conditions_; }
  // True when a used condition is marked as a company field.
  bool HasCompanyConditions() const { return company_conditions_; }

  // Tests the conditions on fields 21 and up. `company` is given when the contact's company
  // record is at hand for company-class conditions; null otherwise.
  void TestContact(const FieldSource& contact, const FieldSource* company);
  // With the activity in the contact's field table (fields 12 to 20), tests the activity
  // conditions and evaluates the criteria. `activity` is the activity's working form.
  bool TestActivity(const FieldSource& contact, ConstByteSpan activity);
  // Evaluates the criteria on the contact's results alone (activity conditions false).
  bool ContactPasses() const;

 private:
  Criteria criteria_;
  std::string compiled_;
  Results results_{};
  Results used_{};
  bool activity_conditions_ = false;
  bool company_conditions_ = false;
};

}  // namespace ov::criteria

#endif  // OV_CRITERIA_MATCHER_H_
