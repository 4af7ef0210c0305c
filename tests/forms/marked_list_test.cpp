// The widest row, measured once and kept, follows every change that moves it.
#include <gtest/gtest.h>

#include <QFont>
#include <QScrollBar>
#include <QStackedWidget>
#include <functional>
#include <utility>
#include <vector>

#include "resources/marked_list.h"
#include <QApplication>

#include "tests/support/qt_app.h"

namespace {

using resources::MarkedListBox;
using resources::StateMarks;

// What a list just filled with the same rows measures.
int FreshWidest(const MarkedListBox& list) {
  MarkedListBox fresh;
  fresh.setFont(list.font());
  for (int i = 0; i < list.count(); ++i) fresh.AddRow(list.RowText(i), list.RowMark(i));
  return fresh.WidestRow();
}

TEST(MarkedListWidth, FollowsEveryChangeOfTheWidestRow) {
  testing_support::EnsureApp();
  MarkedListBox list;
  list.AddRow("short", StateMarks::None);
  list.AddRow("the longest row of all", StateMarks::None);
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"a mark in front of the widest row", [&] { list.SetRowMark(1, StateMarks::Read); }},
      {"a longer text", [&] { list.SetRowText(0, "a row longer than every other row"); }},
      {"the widest row removed", [&] { delete list.takeItem(0); }},
      {"a wider row added", [&] { list.AddRow("another row, the widest one of them all", StateMarks::Unread); }},
      {"a larger font", [&] {
         QFont f = list.font();
         f.setPointSize(f.pointSize() * 2);
         list.setFont(f);
       }},
  };
  int last = list.WidestRow();
  for (const auto& [what, change] : changes) {
    change();
    const int now = list.WidestRow();
    EXPECT_NE(now, last) << what;
    EXPECT_EQ(now, FreshWidest(list)) << what;
    last = now;
  }
}

// Rows added at once are the rows AddRow adds one by one: texts, the bytes
// given, marks and what a screen reader is told, after the rows already there.
TEST(MarkedListRows, RowsAddedAtOnceAreThoseAddedOneByOne) {
  testing_support::EnsureApp();
  // "~" and a code QString maps to the same character as another come back as given.
  const std::vector<std::string> texts = {"first", "\x81\x60 wave", "\x87\x90 \x81\xE0 same", "", "last row"};
  const std::vector<StateMarks::Mark> marks = {StateMarks::Read, StateMarks::Unread, StateMarks::None,
                                               StateMarks::Read, StateMarks::Unread};
  MarkedListBox one, many;
  for (MarkedListBox* l : {&one, &many}) {
    l->SetMarkWords(StateMarks::Read, QStringLiteral("read"));
    l->SetMarkWords(StateMarks::Unread, QStringLiteral("unread"));
    l->AddRow("there before", StateMarks::Unread);
  }
  std::vector<std::pair<const std::string*, StateMarks::Mark>> rows;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    one.AddRow(texts[i], marks[i]);
    rows.push_back({&texts[i], marks[i]});
  }
  many.AddRows(rows);
  ASSERT_EQ(many.count(), one.count());
  for (int i = 0; i < one.count(); ++i) {
    EXPECT_EQ(many.RowText(i), one.RowText(i)) << i;
    EXPECT_EQ(many.RowMark(i), one.RowMark(i)) << i;
    EXPECT_EQ(many.item(i)->text(), one.item(i)->text()) << i;
    EXPECT_EQ(many.item(i)->data(Qt::AccessibleDescriptionRole), one.item(i)->data(Qt::AccessibleDescriptionRole))
        << i;
  }
  EXPECT_EQ(many.RowText(2), texts[1]);
  EXPECT_EQ(many.WidestRow(), one.WidestRow());
}

// A list filled while its page is not shown scrolls as far, once shown, as
// one filled in sight.
TEST(MarkedListWidth, ListFilledOnAHiddenPageScrollsToItsWidestRow) {
  testing_support::EnsureApp();
  QStackedWidget pages;
  pages.resize(120, 100);
  MarkedListBox* shown = new MarkedListBox;
  MarkedListBox* hidden = new MarkedListBox;
  pages.addWidget(shown);
  pages.addWidget(hidden);
  pages.show();
  for (MarkedListBox* l : {shown, hidden}) {
    l->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    l->AddRow("short", StateMarks::Read);
    l->AddRow("a row far wider than the list that shows it", StateMarks::Unread);
    l->SetRowHeight(16);
  }
  QApplication::processEvents();
  const int range = shown->horizontalScrollBar()->maximum();
  EXPECT_GT(range, 0);
  pages.setCurrentWidget(hidden);
  QApplication::processEvents();
  EXPECT_EQ(hidden->horizontalScrollBar()->maximum(), range);
}

}  // namespace
