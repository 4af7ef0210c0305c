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
