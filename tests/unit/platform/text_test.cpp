#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/text.h"
#include "platform/errors.h"
#include "platform/messages.h"
#include "platform/connect_guarded_qt.h"
#include "platform/qtext_qt.h"

TEST(Text, Cp932RoundTripKeepsBackslashAndWindowsCodes) {
  // CP932, not Shift_JIS: '\' stays a backslash, NEC and IBM extensions map.
  std::string s = "C:\\ログ①㈱髙"_sj;
  // Three single-byte characters, then five of two bytes each.
  EXPECT_EQ(s.size(), 3u + 10u);
  EXPECT_EQ(s[2], '\\');
  EXPECT_EQ(platform::Utf8ToCp932(platform::Cp932ToUtf8(s)), s);
  EXPECT_EQ(platform::Cp932ToUtf8("\x82\xa0"), "\xe3\x81\x82");  // あ
  EXPECT_EQ("ソ"_sj, std::string("\x83\x5C"));  // trail byte 0x5C
  EXPECT_EQ("ソ"_sj.size(), 2u);
}

// Each thread converts with converters of its own, each conversion from the
// initial state whatever the one before it ended on.
TEST(Text, ConversionsAfterACutOneAndInSeveralThreadsAtOnce) {
  const std::string text = "C:\\ログ①㈱髙ｱ"_sj;
  const std::string utf8 = platform::Cp932ToUtf8(text);
  EXPECT_EQ(platform::Cp932ToUtf8("\x82"), "?");  // a lead byte cut off at the end
  EXPECT_EQ(platform::Cp932ToUtf8("\x82\xa0"), "\xe3\x81\x82");
  EXPECT_EQ(platform::Utf8ToCp932("\xe3\x81"), "?");
  EXPECT_EQ(platform::Utf8ToCp932(utf8), text);
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      std::string out;
      for (int i = 0; i < 2000; ++i) {
        if (platform::Cp932ToUtf8(text) != utf8 || platform::Utf8ToCp932(utf8) != text) ++wrong;
        if (platform::TryUtf8ToCp932("a\xF0\x9F\x98\x80", out)) ++wrong;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong, 0);
}

TEST(Text, SafeCutNeverSplitsACharacter) {
  std::string s = "aあい"_sj;  // 1 + 2 + 2 bytes
  EXPECT_EQ(platform::SafeCut(s, 5), s);
  // Byte 4 is the first half of the last character, so the cut falls back to 3 bytes.
  EXPECT_EQ(platform::SafeCut(s, 4), "aあ"_sj);
  EXPECT_EQ(platform::SafeCut(s, 2), "a");
  EXPECT_TRUE(platform::IsTrailByteAt(s, 2));
  EXPECT_FALSE(platform::IsTrailByteAt(s, 3));
}

// The PAD language's numbers: what a dialog accepts, the analyser accepts.
TEST(Text, DecimalNumbers) {
  struct Case {
    std::string text;
    std::optional<int> value;
    std::optional<long long> signedValue;
  } cases[] = {
      {"0", 0, 0},          {"20", 20, 20},         {" 3", 3, 3},         {"7  ", 7, 7},
      {"007", 7, 7},        {"-1", {}, -1},         {"+4", {}, 4},        {" -5 ", {}, -5},
      {"", {}, {}},         {"  ", {}, {}},         {"3:", {}, {}},       {"1 2", {}, {}},
      {"x", {}, {}},        {"1x", {}, {}},         {"-", {}, {}},        {"- 5", {}, {}},
      {"+-5", {}, {}},      {"$10", {}, {}},        {"0x1F", {}, {}},     {"１"_sj, {}, {}},
      {"2147483647", 2147483647, 2147483647},       {"2147483648", {}, {}},
      {"99999999999", {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::DecimalNumber(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(platform::SignedDecimalNumber(c.text), c.signedValue) << '"' << c.text << '"';
  }
}

TEST(Text, CaseFoldingLeavesDoubleByteCharactersAlone) {
  // 0x83 0x61 is a katakana whose trail byte looks like 'a'.
  std::string s = std::string("x\x83\x61y");
  EXPECT_EQ(platform::AsciiUpper(s), std::string("X\x83\x61Y"));
  EXPECT_TRUE(platform::EqualsIgnoreCase("Marvoli.SCR", "marvoli.scr"));
}

TEST(Text, TrimTakesBlanksAndTabsOffBothEndsOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {" \t a b \t ", "a b"}, {" \t ", ""}, {"", ""}, {"x", "x"},
      // An ideographic space is a character, not a blank.
      {"　あ "_sj, "　あ"_sj},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(platform::Trim(in), out) << in;
}

TEST(Text, TypedTextWithNoCp932FormIsRefusedNotChanged) {
  std::string out = "kept";
  EXPECT_FALSE(platform::TryUtf8ToCp932("Caf\xC3\xA9", out));
  EXPECT_FALSE(platform::TryUtf8ToCp932("a\xF0\x9F\x98\x80", out));  // an emoji
  // A failed conversion leaves the output as it was.
  EXPECT_EQ(out, "kept");
  ASSERT_TRUE(platform::TryUtf8ToCp932(platform::Cp932ToUtf8("ホスト①\\"_sj), out));
  EXPECT_EQ(out, "ホスト①\\"_sj);
  EXPECT_EQ(platform::TypedText(QString::fromUtf16(u"名前"), QString::fromUtf16(u"名前")), "名前"_sj);
  try {
    platform::TypedText(QString::fromUtf16(u"Café"), QString::fromUtf16(u"件名"));
    ADD_FAILURE() << "no error";
  } catch (const platform::InputError& e) {
    // The second argument names the field in the message.
    EXPECT_EQ(std::string(e.what()), "「件名」にシフトJISで表せない文字があります"_sj);
  }
}

TEST(Text, TheHandlerGuardShowsAnInputErrorAsAWarning) {
  platform::ScopedMessageRecorder rec;
  // Guarded returns false once the handler has thrown, and the exception stops there.
  EXPECT_FALSE(platform::Guarded([] { throw platform::InputError("bad"); }));
  EXPECT_FALSE(platform::Guarded([] { throw platform::Error("worse"); }));
  ASSERT_EQ(rec.calls.size(), 2u);
  EXPECT_EQ(rec.calls[0].what, "box");
  EXPECT_EQ(rec.calls[0].kind, platform::MsgKind::Warning);
  EXPECT_EQ(rec.calls[0].text, "bad");
  EXPECT_EQ(rec.calls[1].what, "error");
}

// QObject::destroyed carries an argument, so both forms of handler show here.
TEST(Text, AGuardedConnectionShowsWhatItsHandlerThrowsAndPassesTheSignalsArguments) {
  platform::ScopedMessageRecorder rec;
  struct Receiver : QObject {
    QObject* seen = nullptr;
    void Seen(QObject* o) { seen = o; }
  } receiver;
  auto* sender = new QObject;
  QObject* const address = sender;
  platform::ConnectGuarded(sender, &QObject::destroyed, &receiver, &Receiver::Seen);
  bool after = false;
  platform::ConnectGuarded(sender, &QObject::destroyed, &receiver, [] { throw platform::Error("worse"); });
  platform::ConnectGuarded(sender, &QObject::destroyed, &receiver, [&after] { after = true; });
  delete sender;
  EXPECT_EQ(receiver.seen, address);
  ASSERT_EQ(rec.calls.size(), 1u);
  EXPECT_EQ(rec.calls[0].what, "error");
  EXPECT_EQ(rec.calls[0].text, "worse");
  EXPECT_TRUE(after);  // the guard kept the throw from the slots after it
}
