#include <gtest/gtest.h>

#include "catalogue/main_window_start.h"
#include "platform/text.h"
#include "temp_settings.h"
#include "tests/support/replace_counter.h"

#include <functional>

using namespace catalogue;

TEST(CommandLine, SplitsAtBlanksAndControlCharactersOnly) {
  // Quotation marks do not hold a blank together, so "My Pilot" falls into two words, and a run of
  // separators yields no empty word.
  EXPECT_EQ(SplitCommandLine("  \"My Pilot\"\t-p-\x01-X\r\n"),
            (std::vector<std::string>{"\"My", "Pilot\"", "-p-", "-X"}));
  EXPECT_TRUE(SplitCommandLine(" \t ").empty());
  // Double-byte text is never a separator, whatever its trail byte.
  EXPECT_EQ(SplitCommandLine("\"テスト\""_sj), (std::vector<std::string>{"\"テスト\""_sj}));
}

TEST(CommandLine, SwitchesAndNames) {
  const std::vector<std::string> pilots = {"Daily", "夜の巡回"_sj};
  struct Case {
    const char* line;
    bool accepted;
    std::string name;
    bool pad, autoLogoff, quit;
  };
  // Without switches, pad and autoLogoff are true and quit is false. In the row with -p-x the rest
  // after -p is "-x", not "-", so pad stays true. A word without a leading quotation mark sets no
  // name.
  const Case cases[] = {
      {"\"Daily\" -P- -E- -X", true, "Daily", false, false, true},
      {"\"Daily\" -p- -e- -x", true, "Daily", false, false, true},
      {"\"Daily\" -p -e -p-x", true, "Daily", true, true, false},   // "-" must be the whole rest
      {"\"Daily\" -Xanything", true, "Daily", true, true, true},     // -X ignores what follows
      {"\"daily\"", false, "daily", true, true, false},              // names match case-sensitively
      {"\"Dailyx", true, "Daily", true, true, false},                // the last character is dropped, whatever it is
      {"-X", false, "", true, true, true},
      {"\"Daily\" \"Other\"", true, "Other", true, true, false},     // accepted stays; the last name is used
      {"\"Other\" \"Daily\"", true, "Daily", true, true, false},
      {"\"", false, "", true, true, false},
      {"Daily -q- /X", false, "", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // One known name is enough to set accepted, and a later unknown name does not clear it, so
    // name may end up as one that is not in pilots.
    CommandLineStart s = ParseCommandLine(SplitCommandLine(c.line), pilots);
    EXPECT_EQ(s.accepted, c.accepted);
    EXPECT_EQ(s.name, c.name);
    EXPECT_EQ(s.pad, c.pad);
    EXPECT_EQ(s.autoLogoff, c.autoLogoff);
    EXPECT_EQ(s.quit, c.quit);
  }
  CommandLineStart jp = ParseCommandLine(SplitCommandLine("\"夜の巡回\" -e-"_sj), pilots);
  EXPECT_TRUE(jp.accepted);
  EXPECT_EQ(jp.name, "夜の巡回"_sj);
  EXPECT_FALSE(jp.autoLogoff);
}

TEST(CommandLine, JoinsArgvAsCp932) {
  char a0[] = "marvoli", a1[] = "\"\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88\"", a2[] = "-x";  // katakana "tesuto" in UTF-8
  char* argv[] = {a0, a1, a2};
  // argv[0] is left out, the others are joined by a blank, and the UTF-8 bytes of a1 come out as
  // cp932.
  EXPECT_EQ(JoinArguments(3, argv), "\"テスト\" -x"_sj);
}

using StartUp = TempSettings;

TEST_F(StartUp, ReadCommandLineStopsAtCount) {
  auto ini = Ini();
  ini.WriteString("AutoPilotList", "Count", "1");
  ini.WriteString("AutoPilotList", "0", "A");
  ini.WriteString("AutoPilotList", "1", "B");  // left behind by a removal
  EXPECT_TRUE(ReadCommandLine(ini, "\"A\"").accepted);
  // Count is 1, so key 1 lies past the end and B is unknown although its entry still exists.
  EXPECT_FALSE(ReadCommandLine(ini, "\"B\"").accepted);
}

TEST_F(StartUp, FirstStartRecordsTheDateAndVersion) {
  auto ini = Ini();
  StartRecord r = RecordStart(ini);
  EXPECT_TRUE(r.firstRun);
  EXPECT_TRUE(r.versionChanged);  // a missing Version reads "1.00"
  EXPECT_EQ(ini.ReadString("Marvoli", "App", ""), "26/12/21");
  EXPECT_EQ(ini.ReadString("Marvoli", "Version", ""), "1.17");
  // The second start finds the values the first one stored, so neither flag is raised again.
  r = RecordStart(ini);
  EXPECT_FALSE(r.firstRun);
  EXPECT_FALSE(r.versionChanged);
  EXPECT_EQ(ini.ReadString("Marvoli", "App", ""), "26/12/21");
}

TEST_F(StartUp, VersionComparesCaseSensitivelyAndIsRewritten) {
  auto ini = Ini();
  ini.WriteString("Marvoli", "App", "20/01/01");
  // Versions are compared as text, so even 1.170 differs from 1.17. RecordStart writes 1.17 back,
  // which is why each round must store its old value anew.
  for (const char* v : {"1.00", "v1.17", "1.170", ""}) {
    ini.WriteString("Marvoli", "Version", v);
    EXPECT_TRUE(RecordStart(ini).versionChanged) << v;
    EXPECT_EQ(ini.ReadString("Marvoli", "Version", ""), "1.17");
  }
}

TEST_F(StartUp, BoundsDefaultsScreenSizesAndBadNumbers) {
  auto ini = Ini();
  Bounds b = ReadMainBounds(ini, 800, 600);
  EXPECT_EQ(b.top, 10);
  EXPECT_EQ(b.left, 10);
  EXPECT_EQ(b.height, 300);
  EXPECT_EQ(b.width, 500);
  // A height equal to the screen's loses 10, so 600 becomes 590; a width of 799 is one short of
  // 800 and stays.
  ini.WriteString("Marvoli", "Height", "600");
  ini.WriteString("Marvoli", "Width", "799");
  ini.WriteString("Marvoli", "Top", "abc");  // not a number: the default
  b = ReadMainBounds(ini, 800, 600);
  EXPECT_EQ(b.height, 590);
  EXPECT_EQ(b.width, 799);
  EXPECT_EQ(b.top, 10);
  ini.WriteString("Marvoli", "Width", "2000");  // larger than the screen is kept
  EXPECT_EQ(ReadMainBounds(ini, 800, 600).width, 2000);

  // Bounds is filled in the order top, left, height, width: height comes before width.
  WriteMainBounds(ini, Bounds{20, 30, 350, 450});
  b = ReadMainBounds(ini, 800, 600);
  EXPECT_EQ(b.top, 20);
  EXPECT_EQ(b.left, 30);
  EXPECT_EQ(b.height, 350);
  EXPECT_EQ(b.width, 450);
  // The first window is 500 by 400 and centred: (1024 - 500) / 2 = 262 and (768 - 400) / 2 = 184.
  Bounds f = FirstRunBounds(1024, 768);
  EXPECT_EQ(f.width, 500);
  EXPECT_EQ(f.height, 400);
  EXPECT_EQ(f.left, 262);
  EXPECT_EQ(f.top, 184);
}

TEST_F(StartUp, AStartAndAClosingWriteOnlyWhatChanged) {
  auto ini = Ini();
  const struct {
    std::function<void()> step;
    int replaces;
  } cases[] = {
      {[&] { RecordStart(ini); }, 1},  // App and Version together
      {[&] { RecordStart(ini); }, 0},
      {[&] { WriteMainBounds(ini, Bounds{20, 30, 350, 450}); }, 1},
      {[&] { WriteMainBounds(ini, Bounds{20, 30, 350, 450}); }, 0},
      {[&] { WriteMainBounds(ini, Bounds{21, 30, 350, 450}); }, 1},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    testing_support::ReplaceCounter replaces(ini.Path());
    cases[i].step();
    EXPECT_EQ(replaces.Count(), cases[i].replaces) << "step " << i;
  }
}
