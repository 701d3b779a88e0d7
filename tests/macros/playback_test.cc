#include "macros/playback.h"

#include <gtest/gtest.h>

#include <string>

#include "playback_fixture.h"
#include "session/session.h"

namespace ov::macros {
namespace {

TEST_F(PlaybackTest, PlaysTheKeysOfMacroFiles) {
  struct Case {
    const char* file;
    const char* typed;
    const char* played;
  };
  const Case cases[] = {
      // A trigger types its body wherever it is pressed; other keys pass through.
      {"<BEGDEF><F11>abc<ENTER><ENDDEF>", "x<F11>y<F11>", "xabc<ENTER>yabc<ENTER>"},
      {"<BEGDEF>\n<F11>\nab\nc<ENDDEF>\n", "<F11><F1>", "abc<F1>"},
      {"Text outside definitions. <BEGDEF><F11>a>b<ENDDEF> more", "<F11>", "a>b"},
      {"<BEGDEF><F11>1<ENDDEF><BEGDEF><F11>2<ENDDEF>", "<F11>", "1"},
      // The first VFLD pauses until ENTER (swallowed), the second does nothing; every user key
      // of a pause beeps, and a trigger typed in a pause is not played.
      {"<BEGDEF><F11>N:<VFLD>;<VFLD>.<ENDDEF>", "<F11>ab<ENTER>z", "N:{beep}a{beep}b{beep};.z"},
      {"<BEGDEF><F11>a<VFLD><VFLD>b<ENDDEF>", "<F11><F11><ENTER>", "a{beep}<F11>{beep}b"},
      // A pause that is the last key of the outermost body ends with it.
      {"<BEGDEF><F11>a<VFLD><ENDDEF>", "<F11>b<ENTER>", "ab<ENTER>"},
      // CHAR lets exactly one user key through, ENTER included.
      {"<BEGDEF><F11>[<CHAR>]<ENDDEF>", "<F11><ENTER>q", "[{beep}<ENTER>]q"},
      // CTRLEND typed in a pause or met in a body stops every level; it is never a key.
      {"<BEGDEF><F11>a<F12>b<ENDDEF><BEGDEF><F12>c<VFLD>d<VFLD>e<ENDDEF>", "<F11>x<CTRLEND>q",
       "ac{beep}xq"},
      {"<BEGDEF><F11>a<F12>b<ENDDEF><BEGDEF><F12>c<CTRLEND>d<ENDDEF>", "<F11>q", "acq"},
      {"", "<CTRLEND>q", "q"},
      // A trigger in a body plays that macro, then the rest of the outer body.
      {"<BEGDEF><F11>a<F12>b<ENDDEF><BEGDEF><F12>xy<ENDDEF>", "<F11>", "axyb"},
      {"<BEGDEF><F11>a<F12><ENDDEF><BEGDEF><F12>xy<ENDDEF>", "<F11>z", "axyz"},
      // CTRLHOME, ENTER and CTRLEND cannot be triggers.
      {"<BEGDEF><CTRLHOME>zz<ENDDEF><BEGDEF><ENTER>zz<ENDDEF><BEGDEF><CTRLEND>zz<ENDDEF>",
       "<CTRLHOME><ENTER>", "<CTRLHOME><ENTER>"},
      // Text between TITLE marks is dropped, names in it still count.
      {"<TITLE>my macros<BEGDEF><F11>text<ENTER>more<ENDDEF><TITLE><BEGDEF><F12>hi<ENDDEF>",
       "<F11><F12>", "<ENTER>hi"},
      // A name of 21 characters: 20 are keys, the 21st is lost, the rest are keys.
      {"<BEGDEF><F11><ABCDEFGHIJKLMNOPQRSTUV><ENDDEF>", "<F11>", "ABCDEFGHIJKLMNOPQRSTV>"},
      // A name that is not a key drops its definition, and only that one.
      {"<BEGDEF><F11>a<NOSUCH>b<ENDDEF><BEGDEF><F12>ok<ENDDEF>", "<F11><F12>", "<F11>ok"},
      // A definition with nothing in it, or with an empty body, types nothing.
      {"<BEGDEF><ENDDEF><BEGDEF><F11><ENDDEF><BEGDEF><F12>ok<ENDDEF>", "<F11>x<F12>", "xok"},
      // A macro that holds its own trigger nests nine levels; the tenth is an ordinary key.
      {"<BEGDEF><F11><F11>a<ENDDEF>", "<F11>", "<F11>aaaaaaaaa"},
      // A trigger at the end of its own body repeats the macro, until CTRLEND in a pause.
      {"<BEGDEF><F11><CHAR>.<F11><ENDDEF>", "<F11>ab<CTRLEND>z", "{beep}a.{beep}b.z"},
      // One that would come round again without a key in between is an ordinary key then.
      {"<BEGDEF><F11><F11><ENDDEF>", "<F11>x", "<F11>x"},
      {"<BEGDEF><F11><F12><ENDDEF><BEGDEF><F12><F11><ENDDEF>", "<F11>x", "<F12>x"},
      // A WAIT, waited out by the editors' KeyReady loop.
      {"<BEGDEF><F11>a<WAIT 2>b<WAIT 0>c<ENDDEF>", "<F11>", "abc"},
  };
  for (const Case& c : cases) {
    transcript_.clear();
    Load(c.file);
    EXPECT_EQ(Run(c.typed), c.played) << c.file;
    EXPECT_FALSE(playback_.Playing()) << c.file;
  }
}

TEST_F(PlaybackTest, SuspendedTriggersAreOrdinaryKeysUntilTheyAreGivenBack) {
  Load("<BEGDEF><ALTJ>jj<ENDDEF><BEGDEF><F11>a<ALTJ><ENDDEF>");
  playback_.SuspendTriggers({console::AltLetterKey('J')});
  // Typed or met in another macro's body, the key is itself.
  EXPECT_EQ(Run("<ALTJ><F11>"), "<ALTJ>a<ALTJ>");
  playback_.SuspendTriggers({});
  transcript_.clear();
  EXPECT_EQ(Run("<ALTJ>"), "jj");
}

TEST_F(PlaybackTest, TypesTheDateTheTimeAndTheRepCode) {
  clock_ = LocalTime(2026, 12, 20, 14, 5, 30);
  Load("<BEGDEF><F11><DATE>|<TIME>|<REP><ENDDEF>");
  TheSession().user_id = "JSM";
  EXPECT_EQ(Run("<F11>"), " 12/20/2026| 14:05| JSM");

  transcript_.clear();
  clock_ = LocalTime(2027, 1, 2, 3, 4, 5);
  TheSession().user_id = "AB";
  EXPECT_EQ(Run("<F11>"), " 01/02/2027| 03:04|  AB");

  transcript_.clear();
  TheSession().user_id = "ABCD";
  EXPECT_EQ(Run("<REP>"), " ABC");
  TheSession().user_id.clear();
}

TEST_F(PlaybackTest, WaitHoldsKeyReadyForItsSeconds) {
  Load("<BEGDEF><F11>a<WAIT 5>x<ENDDEF>");
  devices_.Type("<F11>");
  EXPECT_EQ(playback_.GetKey(), 'a');
  double start = clock_;
  EXPECT_FALSE(playback_.KeyReady());
  clock_ = start + 4;
  EXPECT_FALSE(playback_.KeyReady());
  clock_ = start + 5;
  EXPECT_TRUE(playback_.KeyReady());
  EXPECT_EQ(playback_.GetKey(), 'x');
  EXPECT_FALSE(playback_.Playing());
}

TEST_F(PlaybackTest, WaitEndsWhenTheProgramMissedItsSecond) {
  Load("<BEGDEF><F11>a<WAIT 5>x<ENDDEF>");
  clock_ = LocalTime(2026, 12, 20, 23, 59, 57);
  devices_.Type("<F11>");
  EXPECT_EQ(playback_.GetKey(), 'a');
  double start = clock_;
  EXPECT_FALSE(playback_.KeyReady());
  clock_ = start + 3;  // midnight
  EXPECT_FALSE(playback_.KeyReady());
  clock_ = start + 9;
  EXPECT_TRUE(playback_.KeyReady());
  EXPECT_EQ(playback_.GetKey(), 'x');
}

TEST_F(PlaybackTest, GetKeyWaitsOutAWaitItself) {
  // Waits in a row add up; a caller that goes straight to GetKey still waits.
  Load("<BEGDEF><F11>a<WAIT 2><WAIT 3>x<ENDDEF>");
  devices_.Type("<F11>");
  EXPECT_EQ(playback_.GetKey(), 'a');
  double start = clock_;
  EXPECT_EQ(playback_.GetKey(), 'x');
  EXPECT_GE(clock_ - start, 4.5);  // PC clock seconds are a little shorter than real ones
  EXPECT_LT(clock_ - start, 6.5);
}

TEST_F(PlaybackTest, WaitAfterAPauseStartsWhenThePauseEnds) {
  Load("<BEGDEF><F11><VFLD><WAIT 5>y<ENDDEF>");
  devices_.Type("<F11>x");
  EXPECT_EQ(playback_.GetKey(), 'x');
  EXPECT_TRUE(playback_.KeyReady());  // the pause waits for the user
  clock_ += 20;                       // who takes a while
  devices_.Type("<ENTER>");
  EXPECT_TRUE(playback_.KeyReady());
  double start = clock_;
  EXPECT_EQ(playback_.GetKey(), 'y');
  EXPECT_GE(clock_ - start, 4.5);  // PC clock seconds are a little shorter than real ones
}

TEST_F(PlaybackTest, PlaysPendingKeysUpToTheirFirstZero) {
  Load("<BEGDEF><F11>xy<ENDDEF>");
  std::vector<KeyCode> pending = Keys("a<F11>b");
  pending.push_back(0);
  pending.push_back('c');
  playback_.Start(pending);
  EXPECT_TRUE(playback_.Playing());
  EXPECT_EQ(Run(""), "axyb");

  const KeyCode none[] = {0, 'a'};
  playback_.Start(none);
  EXPECT_FALSE(playback_.Playing());
  EXPECT_TRUE(playback_.UndeliveredKeys().empty());
}

TEST_F(PlaybackTest, HandsBackTheUndeliveredKeysOfTheInnermostLevel) {
  Load("<BEGDEF><F11>abc<F12>def<ENDDEF><BEGDEF><F12>xyz<ENDDEF>");
  devices_.Type("<F11>");
  for (KeyCode expected : Keys("abcx")) EXPECT_EQ(playback_.GetKey(), expected);
  EXPECT_EQ(playback_.UndeliveredKeys(), Keys("yz"));

  // Pseudo-keys go back as they are, so that the next run plays them the same way.
  Load("<BEGDEF><F11>a<WAIT 3><VFLD>b<VFLD><ENDDEF>");
  devices_.Type("<F11>");
  EXPECT_EQ(playback_.GetKey(), 'a');
  EXPECT_EQ(playback_.UndeliveredKeys(),
            (std::vector<KeyCode>{console::kKeyMacroWait, 256 + 3, console::kKeyMacroVfld, 'b',
                                  console::kKeyMacroVfldEnd}));

  // At most 511 keys.
  std::vector<KeyCode> many(600, 'k');
  many.push_back(0);
  playback_.Start(many);
  EXPECT_EQ(playback_.GetKey(), 'k');
  EXPECT_EQ(playback_.UndeliveredKeys().size(), Playback::kMaxUndelivered);
}

TEST_F(PlaybackTest, ANewTableStopsOnlyTheMacrosOfTheOldOne) {
  Load("<BEGDEF><F11>abc<ENDDEF>");
  playback_.Start(Keys("12"));
  Load("");
  EXPECT_TRUE(playback_.Playing());
  EXPECT_EQ(Run(""), "12");

  transcript_.clear();
  Load("<BEGDEF><F11>abc<ENDDEF>");
  devices_.Type("<F11>");
  EXPECT_EQ(playback_.GetKey(), 'a');
  Load("");
  EXPECT_FALSE(playback_.Playing());

  playback_.Start(Keys("12"));
  playback_.Release();
  EXPECT_FALSE(playback_.Playing());
  EXPECT_EQ(Run("<DATE>"), "<DATE>");  // not even the built-ins are left
}

TEST_F(PlaybackTest, OnlyFortySevenDefinitionsAreKept) {
  std::string file;
  std::string triggers = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  for (char trigger : triggers) file += std::string("<BEGDEF>") + trigger + "#<ENDDEF>";
  Load(file);
  EXPECT_EQ(Run(triggers.substr(44, 5)), "###vw");
  transcript_.clear();
  EXPECT_EQ(Run("<DATE>"), " 12/20/2026");
}

}  // namespace
}  // namespace ov::macros
