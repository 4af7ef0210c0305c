// How long a large PAD file takes to analyse. Not part of the normal run:
//   engine_tests --gtest_also_run_disabled_tests --gtest_filter='*PadBenchmark*'
#include <chrono>
#include <cstdio>
#include <string>

#include "pad_fixture.h"

namespace {

// Times one analysis of a PAD file whose 2000 blocks cycle through eight kinds, with 200 extra
// services in the settings. The time is printed and has no limit; the run fails only on an
// oversized text or an error line.
class PadBenchmark : public PadFixture {};

TEST_F(PadBenchmark, DISABLED_TwoThousandBlocks) {
  // 200 more services after the fixture's: every lookup filters the whole list by kind.
  Lines extra;
  // Even numbers become HP and odd ones Forum, 100 of each. The blocks below use no Id from X0 to
  // X199, so these entries add only lookup work.
  for (int i = 0; i < 200; ++i) {
    extra.push_back("[S" + platform::IntToStr(i) + "]");
    extra.push_back(i % 2 ? "Kind=Forum" : "Kind=HP");
    extra.push_back("Id=X" + platform::IntToStr(i));
  }
  WriteSettings(extra, 200);
  std::string up = MakeFile("DATA.LZH", {"x"});

  Lines pad;
  const int blocks = 2000;
  for (int b = 0; b < blocks; ++b) {
    Lines block;
    switch (b % 8) {
      case 0: block = {"*GO FTEST", "*MES 3", "*SAY", "SUB:" + "題名"_sj, "本文です"_sj, "/E"}; break;
      case 1: block = {"*GO FTEST", "*LIB 2", "*DOWN", "123", "SAVE.LZH"}; break;
      case 2: block = {"*MAIL", "TO:AAA00001", "SUB:Hi", "text", "/E"}; break;
      case 3: block = {"*HP AAA00001", "*WRITE", "Title", "text", "/E"}; break;
      case 4: block = {"#GO NEWS"}; break;
      case 5: block = {"*PROF ABC12345"}; break;
      case 6: block = {"*PATIO PAT00001", "*MES 1", "*RE 5", "SUB:x", "y", "/E"}; break;
      case 7: block = {"*BMAIL", "*UPLOAD TYPE:BIN", up, "T", "AAA00001", ""}; break;
    }
    pad.insert(pad.end(), block.begin(), block.end());
  }
  // Eight blocks take 35 lines, so 250 rounds make 8750; body ranges have room for four-digit line
  // numbers only.
  ASSERT_LT(pad.size(), 10000u);
  std::string path = MakeFile("BIG.PAD", pad);

  auto start = std::chrono::steady_clock::now();
  engine::PadAnalysis r = engine::AnalyzePADFile("Marvoli", path);
  auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

  // An error can cut a block short, which would make the measured time meaningless.
  for (const std::string& l : r.displayLines) ASSERT_NE(l.rfind("ERROR", 0), 0u) << l;
  std::printf("%d blocks, %zu PAD lines, %zu command lines: %.1f ms\n", blocks, pad.size(), r.commandLines.size(), ms);
}

}  // namespace
