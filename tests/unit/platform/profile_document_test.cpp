#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/profile_document.h"
#include "platform/text.h"
#include "tests/support/temp_env.h"

using platform::ProfileFile;

namespace {

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The file as a list of lines, edited the simple way: what the file must hold
// after each write. Names and values here are plain ASCII.
struct Reference {
  struct Sec {
    std::string header;
    std::vector<std::string> lines;
  };
  std::vector<std::string> preamble;
  std::vector<Sec> secs;

  static std::string SectionName(const std::string& header) {
    std::string t = platform::Trim(header);
    return platform::Trim(t.substr(1, t.find(']') - 1));
  }
  static std::optional<std::string> KeyName(const std::string& line) {
    std::string t = platform::Trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '[' || t.find('=') == std::string::npos) return std::nullopt;
    return platform::Trim(t.substr(0, t.find('=')));
  }
  Sec* Find(const std::string& name) {
    for (Sec& s : secs)
      if (Upper(SectionName(s.header)) == Upper(name)) return &s;
    return nullptr;
  }
  static std::string* FindKey(Sec& s, const std::string& key) {
    for (std::string& l : s.lines)
      if (KeyName(l) && Upper(*KeyName(l)) == Upper(key)) return &l;
    return nullptr;
  }
  std::optional<std::string> Read(const std::string& sec, const std::string& key) {
    Sec* s = Find(sec);
    std::string* l = s ? FindKey(*s, key) : nullptr;
    if (!l) return std::nullopt;
    return platform::Trim(l->substr(l->find('=') + 1));
  }
  void Write(const std::string& sec, const std::string& key, const std::string& value) {
    Sec* s = Find(sec);
    if (!s) {
      std::vector<std::string>& last = secs.empty() ? preamble : secs.back().lines;
      const std::string& end = secs.empty() ? (preamble.empty() ? std::string() : preamble.back())
                                            : (last.empty() ? secs.back().header : last.back());
      if (!platform::Trim(end).empty()) last.push_back("");
      secs.push_back({"[" + sec + "]", {key + "=" + value}});
    } else if (std::string* l = FindKey(*s, key)) {
      *l = *KeyName(*l) + "=" + value;
    } else {
      auto at = s->lines.end();
      while (at != s->lines.begin() && !KeyName(*(at - 1))) --at;
      s->lines.insert(at, key + "=" + value);
    }
  }
  void Erase(const std::string& sec) {
    std::erase_if(secs, [&](const Sec& s) { return Upper(SectionName(s.header)) == Upper(sec); });
  }
  std::string Text() const {
    std::string t;
    for (const std::string& l : preamble) t += l + "\r\n";
    for (const Sec& s : secs) {
      t += s.header + "\r\n";
      for (const std::string& l : s.lines) t += l + "\r\n";
    }
    return t;
  }
};

std::string Contents(const ProfileFile& ini) { return platform::ReadFileBytes(ini.Path()).value_or("<missing>"); }

std::string Joined(platform::profile_detail::Doc& doc) {
  std::string t;
  for (std::string_view p : doc.Pieces()) t += p;
  return t;
}

// Every key the reference holds reads back the same, from the shared form and
// from a fresh parse of the file, and the fresh parse writes the same bytes.
void ExpectSameValues(Reference& ref, const ProfileFile& ini, const std::string& step) {
  const std::string bytes = Contents(ini);
  platform::profile_detail::Doc fresh;
  fresh.Parse(bytes);
  EXPECT_EQ(Joined(fresh), bytes) << step;
  for (Reference::Sec& s : ref.secs) {
    const std::string sec = Reference::SectionName(s.header);
    std::vector<std::string> keys = {"missing"};
    for (const std::string& l : s.lines)
      if (auto k = Reference::KeyName(l)) keys.push_back(*k);
    const std::vector<std::optional<std::string>> got = ini.ReadKeys({sec}, keys);
    for (std::size_t j = 0; j < keys.size(); ++j) {
      const std::string& k = keys[j];
      const std::optional<std::string> want = ref.Read(sec, k);
      EXPECT_EQ(got[j], want) << step << " " << sec << "." << k;
      EXPECT_EQ(ini.ReadString(sec, k, "<none>"), want.value_or("<none>")) << step << " " << sec << "." << k;
      platform::profile_detail::Section* fs = fresh.Find(sec);
      const std::uint32_t* line = fs ? fresh.FindKey(*fs, k) : nullptr;
      EXPECT_EQ(line ? std::optional<std::string>(platform::profile_detail::ValueOf(fresh.Line(*line))) : std::nullopt,
                want)
          << step << " fresh " << sec << "." << k;
    }
  }
}

}  // namespace

// Random edit sequences over a file of many sections, each write's bytes
// compared with the reference: values of the same and other lengths, new keys
// and sections, erases (then the name added again), several edits in one
// replace, an update dropped, and another program's rewrite between writes.
TEST(ProfileDocument, EditSequencesWriteWhatTheSimpleJoinWrites) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    testing_support::TempEnv env;
    std::mt19937 rng(seed);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    Reference ref;
    ref.preamble = {"; settings", ""};
    std::vector<std::string> names;
    for (int i = 0; i < 60; ++i) names.push_back("Sec" + std::to_string(i));
    for (int i = 0; i < 50; ++i) {
      Reference::Sec s{i % 17 == 5 ? "  [" + Upper(names[i - 3]) + "] ; again" : "[" + names[i] + "]", {}};
      for (int k = 0, n = static_cast<int>(pick(7)); k < n; ++k)
        s.lines.push_back(pick(5) == 0 ? " k" + std::to_string(k % 3) + " = " + std::to_string(pick(1000)) :
                                         "key" + std::to_string(k) + "=" + std::string(pick(12), 'v'));
      if (pick(3) == 0) s.lines.push_back("; note");
      if (pick(2) == 0) s.lines.push_back("");
      ref.secs.push_back(std::move(s));
    }
    ProfileFile ini(env.Windows() + "T.INI");
    ASSERT_TRUE(platform::WriteFileAtomic(ini.Path(), ref.Text()));
    ASSERT_EQ(ini.ReadString("Sec1", "key0", "?"), ref.Read("Sec1", "key0").value_or("?"));

    auto randomKey = [&](Reference::Sec* s) {
      if (s && !s->lines.empty() && pick(4) != 0) {
        const std::string& l = s->lines[pick(s->lines.size())];
        if (auto k = Reference::KeyName(l)) return pick(2) ? Upper(*k) : *k;
      }
      return "new" + std::to_string(pick(40));
    };
    auto edit = [&](ProfileFile& file, bool toReference) {
      const std::string sec = names[pick(names.size())];
      const std::size_t kind = pick(20);
      if (kind == 0) {
        file.EraseSection(sec);
        if (toReference) ref.Erase(sec);
        return;
      }
      const std::string key = randomKey(ref.Find(sec));
      const std::optional<std::string> now = ref.Read(sec, key);
      // Half the changes keep the value's length: written over in place.
      std::string value = now && pick(2) ? std::string(now->size(), static_cast<char>('a' + pick(26)))
                                         : std::to_string(pick(100000)) + std::string(pick(5), 'x');
      file.WriteString(sec, key, value);
      if (toReference) ref.Write(sec, key, value);
    };
    for (int step = 0; step < 300; ++step) {
      const std::string at = "step " + std::to_string(step);
      const std::size_t what = pick(20);
      if (what == 0) {
        // Another program rewrites the file between our writes.
        Reference changed = ref;
        changed.Write(names[pick(names.size())], "outside", std::to_string(step));
        ASSERT_TRUE(platform::WriteFileAtomic(ini.Path(), changed.Text()));
        ref = changed;
        // Seen by the next write, whatever the stamp says.
        edit(ini, true);
      } else if (what <= 2) {
        const bool commit = what == 1;
        ProfileFile::Update update(ini);
        for (int n = 0, count = 2 + static_cast<int>(pick(5)); n < count; ++n) edit(ini, commit);
        if (commit) update.Commit();
      } else {
        edit(ini, true);
      }
      ASSERT_EQ(Contents(ini), ref.Text()) << at;
      if (step % 25 == 0) ExpectSameValues(ref, ini, at);
    }
    ExpectSameValues(ref, ini, "end");
  }
}

// A section written whole leaves the bytes an erase and its keys written one
// by one leave, in an Update or not and with another program's change
// replayed; questions over the catalogue asked again after erases and whole
// writes, over the same sections or others, answer what the file holds.
TEST(ProfileDocument, WholeSectionWritesAndKeptAnswersMatchTheSimpleJoin) {
  for (unsigned seed : {4u, 5u}) {
    SCOPED_TRACE(seed);
    testing_support::TempEnv env;
    std::mt19937 rng(seed);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    Reference ref;
    std::vector<std::string> names;
    for (int i = 0; i < 80; ++i) names.push_back("S" + std::to_string(i));
    for (int i = 0; i < 70; ++i) {
      Reference::Sec s{"[" + names[i] + "]", {}};
      for (int k = 0; k < 4; ++k)
        if (pick(3) != 0) s.lines.push_back("k" + std::to_string(k) + "=" + std::to_string(pick(100)));
      ref.secs.push_back(std::move(s));
    }
    ProfileFile ini(env.Windows() + "T.INI");
    ASSERT_TRUE(platform::WriteFileAtomic(ini.Path(), ref.Text()));
    const std::vector<std::string> keys = {"k0", "K1", "k2", "k3", "new"};
    auto question = [&](std::size_t shift) {
      std::vector<std::string> q;
      for (std::size_t i = 0; i < 70; ++i) q.push_back(i % 9 == 4 ? Upper(names[(i + shift) % 80]) : names[(i + shift) % 80]);
      return q;
    };
    auto ask = [&](const std::vector<std::string>& q, const std::string& at) {
      const auto got = ini.ReadKeys(q, keys);
      for (std::size_t i = 0; i < q.size(); ++i)
        for (std::size_t j = 0; j < keys.size(); ++j)
          ASSERT_EQ(got[i * keys.size() + j], ref.Read(q[i], keys[j])) << at << " " << q[i] << "." << keys[j];
    };
    // Each change made to the file, and made the same way to a reference.
    std::vector<std::function<void(Reference&)>> held;
    auto edit = [&](bool toReference) {
      const std::string sec = names[pick(names.size())];
      const std::size_t kind = pick(4);
      std::function<void(Reference&)> same;
      if (kind == 0) {
        ini.EraseSection(sec);
        same = [sec](Reference& r) { r.Erase(sec); };
      } else if (kind == 1) {
        // Some names twice, in another case: the later value under the first spelling.
        static const char* const pool[] = {"k0", "K0", "k1", "k2", "k3", "new", "Count"};
        std::vector<std::pair<std::string, std::string>> lines;
        for (std::size_t n = pick(6); n > 0; --n) lines.emplace_back(pool[pick(7)], std::to_string(pick(1000)));
        ini.WriteSection(sec, lines);
        same = [sec, lines](Reference& r) {
          r.Erase(sec);
          for (const auto& [k, v] : lines) r.Write(sec, k, v);
        };
      } else {
        const std::string key = keys[pick(keys.size())], value = std::to_string(pick(1000));
        ini.WriteString(sec, key, value);
        same = [sec, key, value](Reference& r) { r.Write(sec, key, value); };
      }
      if (!toReference) return;
      same(ref);
      held.push_back(same);
    };
    for (int step = 0; step < 200; ++step) {
      const std::string at = "step " + std::to_string(step);
      const std::size_t what = pick(12);
      if (what == 0) {
        Reference changed = ref;
        changed.Write(names[pick(names.size())], "outside", std::to_string(step));
        ASSERT_TRUE(platform::WriteFileAtomic(ini.Path(), changed.Text()));
        ref = changed;
        edit(true);
      } else if (what <= 3) {
        const bool commit = what != 1;
        const Reference before = ref;
        held.clear();
        ProfileFile::Update update(ini);
        for (int n = 0, count = 2 + static_cast<int>(pick(4)); n < count; ++n) edit(commit);
        if (what == 3) {
          // Another program's change meanwhile: the held writes are made again on it.
          ref = before;
          ref.Write(names[pick(names.size())], "outside", std::to_string(step));
          ASSERT_TRUE(platform::WriteFileAtomic(ini.Path(), ref.Text()));
          for (const auto& same : held) same(ref);
        }
        if (commit) {
          ask(question(0), at + " held");
          update.Commit();
        }
      } else {
        edit(true);
      }
      ASSERT_EQ(Contents(ini), ref.Text()) << at;
      // Asked twice, a question is kept and then brought up to date by each change.
      ask(question(0), at);
      ask(question(0), at + " again");
      ask(question(step % 11), at + " shifted");
    }
  }
  testing_support::TempEnv env;
  ProfileFile ini(env.Windows() + "T.INI");
  ASSERT_TRUE(platform::WriteFileAtomic(ini.Path(), "[A]\r\na=1\r\n[B]\r\nb=1\r\n"));
  // A name WriteString refuses: nothing is erased or written.
  EXPECT_THROW(ini.WriteSection("A", {{"x", "1"}, {"y=z", "2"}}), platform::WriteError);
  EXPECT_THROW(ini.WriteSection("A", {{"x", "1\n"}}), platform::WriteError);
  EXPECT_EQ(Contents(ini), "[A]\r\na=1\r\n[B]\r\nb=1\r\n");
  EXPECT_EQ(ini.ReadString("A", "a", ""), "1");
  ini.WriteSection("a", {});
  EXPECT_EQ(Contents(ini), "[B]\r\nb=1\r\n");
}

TEST(ProfileDocument, ASectionChangedThenErasedInOneReplaceIsGoneAndItsNameAddedAgainGoesLast) {
  testing_support::TempEnv env;
  ProfileFile ini(env.Windows() + "T.INI");
  ASSERT_TRUE(platform::WriteFileAtomic(ini.Path(), "[A]\r\na=1\r\n\r\n[B]\r\nb=1\r\n[C]\r\nc=1\r\n"));
  ini.WriteString("B", "b", "longer");
  {
    ProfileFile::Update update(ini);
    ini.WriteString("B", "b2", "2");
    ini.WriteString("C", "c", "2");
    ini.EraseSection("b");
    EXPECT_FALSE(ini.SectionExists("B"));
    ini.WriteString("B", "b", "again");
    EXPECT_EQ(ini.ReadString("B", "b", ""), "again");
    update.Commit();
  }
  EXPECT_EQ(Contents(ini), "[A]\r\na=1\r\n\r\n[C]\r\nc=2\r\n\r\n[B]\r\nb=again\r\n");
  ini.WriteString("A", "a", "3");
  ini.EraseSection("C");
  EXPECT_EQ(Contents(ini), "[A]\r\na=3\r\n\r\n[B]\r\nb=again\r\n");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"A", "B"}));
}

TEST(ProfileDocument, WritesToSectionsNotLookedIntoKeepTheOthersAsTheyWere) {
  testing_support::TempEnv env;
  ProfileFile ini(env.Windows() + "T.INI");
  // The last line has no line end; [B] ends with LF.
  ASSERT_TRUE(platform::WriteFileAtomic(ini.Path(), "[A]\r\na=1\r\n[B]\nb=2\n[C]\r\n;c\r\nc=3"));
  ini.WriteString("A", "a", "9");
  EXPECT_EQ(Contents(ini), "[A]\r\na=9\r\n[B]\r\nb=2\r\n[C]\r\n;c\r\nc=3\r\n");
  ini.WriteString("C", "c", "4");
  ini.WriteString("B", "n", "5");
  EXPECT_EQ(Contents(ini), "[A]\r\na=9\r\n[B]\r\nb=2\r\nn=5\r\n[C]\r\n;c\r\nc=4\r\n");
  EXPECT_EQ(ini.ReadKeys({"A", "B", "C"}, {"a", "b", "c"}),
            (std::vector<std::optional<std::string>>{"9", std::nullopt, std::nullopt, std::nullopt, "2", std::nullopt,
                                                     std::nullopt, std::nullopt, "4"}));
}

// The clipping import writes a list of thousands of keys into one section:
// each name keeps its first line, as before.
TEST(ProfileDocument, ThousandsOfNewKeysInOneSectionKeepTheFirstLineOfEachName) {
  testing_support::TempEnv env;
  ProfileFile ini(env.Windows() + "T.INI");
  ASSERT_TRUE(platform::WriteFileAtomic(ini.Path(), "[List]\r\nItem7=first\r\nITEM7=second\r\n;end\r\n[Next]\r\nx=1\r\n"));
  EXPECT_EQ(ini.ReadString("List", "item7", ""), "first");
  std::string want = "[List]\r\nItem7=again\r\nITEM7=second\r\n";
  {
    ProfileFile::Update update(ini);
    for (int i = 0; i < 3000; ++i) {
      const std::string key = (i % 2 ? "item" : "ITEM") + std::to_string(i);
      ini.WriteString("List", key, "v" + std::to_string(i));
      // A name written twice keeps the line it has.
      ini.WriteString("List", "Item" + std::to_string(i), "w" + std::to_string(i));
      if (i == 7) continue;
      want += key + "=w" + std::to_string(i) + "\r\n";
    }
    ini.WriteString("list", "ITEM7", "again");
    update.Commit();
  }
  want += ";end\r\n[Next]\r\nx=1\r\n";
  EXPECT_EQ(Contents(ini), want);
  EXPECT_EQ(ini.ReadString("LIST", "Item2999", ""), "w2999");
  EXPECT_EQ(ini.ReadString("List", "item7", ""), "again");
}

// When the stamp cannot tell, the file is compared with what was last
// written, piece by piece: any byte changed, missing or added tells.
TEST(ProfileDocument, TheFileIsComparedWithTheLastWriteAcrossItsPieces) {
  using namespace platform::profile_detail;
  std::string text = "; top\r\n";
  for (int s = 0; s < 40; ++s) text += "[S" + std::to_string(s) + "]\r\nk=" + std::to_string(s) + "\r\n\r\n";
  Doc doc;
  doc.Parse(text);
  EXPECT_TRUE(doc.Holds(text));
  EXPECT_FALSE(doc.Holds(text.substr(1)));
  // New keys in sections far apart, one value longer and one section erased: several pieces.
  for (int s : {3, 17, 30, 38}) ASSERT_TRUE(ApplyWrite(doc, "S" + std::to_string(s), "n", "new"));
  ASSERT_TRUE(ApplyWrite(doc, "S9", "k", "longer"));
  ASSERT_TRUE(doc.Erase("S20"));
  // Written after the last write: not yet what the file holds.
  EXPECT_TRUE(doc.Holds(text));
  ASSERT_GT(doc.Pieces().size(), 3u);
  const std::string written = Joined(doc);
  EXPECT_TRUE(doc.Holds(written));
  EXPECT_FALSE(doc.Holds(text));
  for (std::size_t at = 0; at < written.size(); at += 7) {
    std::string other = written;
    other[at] = other[at] == 'x' ? 'y' : 'x';
    EXPECT_FALSE(doc.Holds(other)) << at;
  }
  EXPECT_FALSE(doc.Holds(written + "\r\n"));
  EXPECT_FALSE(doc.Holds(written.substr(0, written.size() - 1)));
  EXPECT_FALSE(doc.Holds(""));
}

// More pieces than one call of the kernel takes, and some empty.
TEST(ProfileDocument, ATemporaryFileWrittenFromThousandsOfPiecesHoldsThemInOrder) {
  testing_support::TempEnv env;
  std::vector<std::string> texts;
  std::vector<std::string_view> pieces;
  std::string want;
  for (int i = 0; i < 3000; ++i) texts.push_back(i % 10 == 3 ? std::string() : std::to_string(i) + ",");
  for (const std::string& t : texts) {
    pieces.push_back(t);
    want += t;
  }
  const std::string target = env.Windows() + "P.INI";
  const std::string temp = platform::WriteTemporaryFile(target, pieces, 0600);
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(platform::ReadFileBytes(temp).value_or(""), want);
}
