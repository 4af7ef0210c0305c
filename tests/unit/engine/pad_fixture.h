#pragma once
// A settings file with one registered forum, PATIO and HP, and PAD files
// written from CP932 lines, in a fresh folder per test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/pad_analyser.h"
#include "platform/files.h"
#include "platform/text.h"
#include "tests/support/temp_env.h"

using Lines = std::vector<std::string>;

class PadFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    logs_ = dir_ + "logs/";
    downloads_ = dir_ + "dl/";
    WriteSettings({});
  }

  // The catalogue in display order: a General service whose Id looks like an
  // HP host, the forum FTEST, a second forum with the same GO word in other
  // letters, the PATIO of PAT00001 and the HP of AAA00001.
  // extraServices more services named S0, S1, ... follow in the list, their
  // sections given in extra.
  void WriteSettings(const Lines& extra, int extraServices = 0) {
    Lines ini = {
        "[Marvoli]",
        "LogFileFolder=" + logs_,
        "DownloadFileFolder=" + downloads_,
        "[NIFObject]",
        "Count=" + platform::IntToStr(5 + extraServices),
        "0=" + "メール"_sj,
        "1=" + "テストフォーラム"_sj,
        "2=" + "二番目"_sj,
        "3=" + "パティオ"_sj,
        "4=" + "ホームページ"_sj,
    };
    for (int i = 0; i < extraServices; ++i) ini.push_back(platform::IntToStr(5 + i) + "=S" + platform::IntToStr(i));
    Lines sections = {
        "[" + "メール"_sj + "]",
        "Kind=General",
        "Id=AAA00009",
        "[" + "テストフォーラム"_sj + "]",
        "Kind=Forum",
        "Id=FTEST",
        "LogBase=FTEST",
        "[" + "二番目"_sj + "]",
        "Kind=Forum",
        "Id=ftest",
        "LogBase=SECOND",
        "Folder=no",
        "[" + "パティオ"_sj + "]",
        "Kind=Patio",
        "Id=PAT00001",
        "LogFile=PAT",
        "[" + "ホームページ"_sj + "]",
        "Kind=HP",
        "Id=AAA00001",
    };
    ini.insert(ini.end(), sections.begin(), sections.end());
    ini.insert(ini.end(), extra.begin(), extra.end());
    ASSERT_TRUE(platform::WriteLines(dir_ + "Marvoli.INI", ini));
  }

  // A file in the test folder; its path.
  std::string MakeFile(const std::string& name, const Lines& lines) {
    std::string path = dir_ + name;
    EXPECT_TRUE(platform::WriteLines(path, lines));
    return path;
  }

  engine::PadAnalysis Analyse(const Lines& pad) {
    return engine::AnalyzePADFile("Marvoli", MakeFile("PAD.TXT", pad));
  }

  // The command list as the Parts of a block give it: the display lines plus
  // the command-only ones, with the closing empty line.
  static Lines WithEnd(Lines l) {
    l.emplace_back();
    return l;
  }

  testing_support::TempEnv env_{nullptr, testing_support::kOneFolder};
  const std::string dir_ = env_.Root() + "/";
  std::string logs_, downloads_;
};

// Both lists, with the case named in a failure.
inline void ExpectPad(const engine::PadAnalysis& r, const Lines& cmd, const Lines& disp, const std::string& trace = "") {
  EXPECT_EQ(r.commandLines, cmd) << trace;
  EXPECT_EQ(r.displayLines, disp) << trace;
}
