// The screens screen_child runs (main.cc). Each takes the program's name and the arguments that
// follow "--screen NAME", as a main function does, and says in its own file what it does.

#ifndef OV_TESTS_TESTING_SCREEN_CHILD_SCREENS_H_
#define OV_TESTS_TESTING_SCREEN_CHILD_SCREENS_H_

namespace ov::testing {

int ActivityScreenChild(int argc, char** argv);  // activity.cc
int CompanyListingChild(int argc, char** argv);  // company_listing.cc
int ConsoleChild(int argc, char** argv);         // console.cc
int DialChild(int argc, char** argv);            // dial.cc
int FormChild(int argc, char** argv);            // form.cc
int PreferencesChild(int argc, char** argv);     // preferences.cc
int ViewerChild(int argc, char** argv);          // viewer.cc

}  // namespace ov::testing

#endif  // OV_TESTS_TESTING_SCREEN_CHILD_SCREENS_H_
