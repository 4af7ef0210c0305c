#include "browse/list_view_form.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/qtext_qt.h"
#include "platform/text.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_env.h"

using namespace Qt::StringLiterals;

namespace {

using Lines = std::vector<std::string>;

std::string Entry(int number, int refs, const std::string& desc) {
  return platform::IntToStr(number) + " ABC01234 96/04/01 100 " + platform::IntToStr(refs) + " BIN " + desc;
}

class ListViewForm : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::EnsureApp();
    platform::ProfileFile ini = platform::OpenSettings();
    ini.WriteString("Marvoli", "UploadFileFolder", env_.Root() + "/");
    ini.WriteString("Marvoli", "PADFile", "PAD.TXT");
    ini.WriteString("Marvoli", "DownloadFileFolder", env_.Root() + "/");
    ini.WriteString("NIFObject", "Count", "1");
    ini.WriteString("NIFObject", "0", "テスト"_sj);
    ini.WriteString("テスト"_sj, "Kind", "Forum");
    ini.WriteString("テスト"_sj, "Id", "FTEST");
    ASSERT_TRUE(platform::WriteLines(listing_, {Entry(5, 2, "FIVE.LZH  five"), "＞"_sj + Entry(12, 1, "OLD.LZH"),
                                                "＞"_sj, Entry(7, 9, "SEVEN.LZH"), Entry(12, 4, "TWELVE.LZH  x")}));
  }
  void TearDown() override { browse::ReleaseListViewForm(); }

  static QStringList Column(const TListViewForm& f, int c) {
    QStringList out;
    const QAbstractItemModel* m = f.LIBGrid->model();
    for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, c).data().toString();
    return out;
  }

  testing_support::TempEnv env_{nullptr, testing_support::kOneFolder};
  platform::ScopedMessageRecorder messages_;
  // Built from env_, so it has to stay declared after it: members are initialised in declaration
  // order.
  std::string listing_ = env_.Root() + "/FTEST#3";
};

TEST_F(ListViewForm, OpensAListingMergedAndSortedAndWritesItBackWhenClosed) {
  TListViewForm& f = browse::ShowLibraryListing(listing_, "テスト"_sj, 3);
  EXPECT_EQ(browse::ListViewForm(), &f);
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(f.windowTitle(), u"リスト観覧"_s);
  EXPECT_EQ(f.ForumNameLabel->text(), u"テスト"_s);
  EXPECT_EQ(f.LIBNameLabel->text(), u"LIB 3"_s);
  QStringList headers;
  for (int c = 0; c < 7; ++c) headers << f.LIBGrid->model()->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(headers, (QStringList{u"番号"_s, u"ID"_s, u"登録日"_s, u"サイズ"_s, u"参照数"_s, u"形式"_s, u"説明"_s}));
  EXPECT_EQ(f.LIBGrid->columnWidth(6), 295);
  EXPECT_EQ(Column(f, 0), (QStringList{u"12"_s, u"7"_s, u"5"_s}));
  // The description tells which of the two entries 12 was kept.
  EXPECT_EQ(Column(f, 6).at(0), u"TWELVE.LZH  x"_s);
  EXPECT_EQ(f.SelectedRow(), 1);

  // Orders by reference count, highest first: 9, 4, 2 gives entries 7, 12, 5.
  f.Kr1Click();
  EXPECT_EQ(Column(f, 0), (QStringList{u"7"_s, u"12"_s, u"5"_s}));

  // A session appends a capture while the viewer is open.
  ASSERT_TRUE(platform::AppendFileBytes(listing_, platform::JoinLines({"＞"_sj + Entry(13, 0, "NEW.LZH"), "＞"_sj})));
  // Closing has to merge what was appended meanwhile: 13 joins 12, 7 and 5, the marks are dropped,
  // and the order is by number again, not by the references chosen above.
  f.CloseButtonClick();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(platform::ReadLines(listing_).value(),
            (Lines{Entry(13, 0, "NEW.LZH"), Entry(12, 4, "TWELVE.LZH  x"), Entry(7, 9, "SEVEN.LZH"),
                   Entry(5, 2, "FIVE.LZH  five")}));
  EXPECT_EQ(Column(f, 0), (QStringList{u"13"_s, u"12"_s, u"7"_s, u"5"_s}));
  EXPECT_TRUE(messages_.calls.empty());
}

TEST_F(ListViewForm, ClosingWritesByNumberWhateverTheSortShown) {
  TListViewForm& f = browse::ShowLibraryListing(listing_, "テスト"_sj, 3);
  f.Kr1Click();
  ASSERT_EQ(Column(f, 0), (QStringList{u"7"_s, u"12"_s, u"5"_s}));
  f.CloseButtonClick();  // nothing appended meanwhile
  EXPECT_EQ(platform::ReadLines(listing_).value(),
            (Lines{Entry(12, 4, "TWELVE.LZH  x"), Entry(7, 9, "SEVEN.LZH"), Entry(5, 2, "FIVE.LZH  five")}));
}

TEST_F(ListViewForm, EscapeClosesItThroughItsCloseAndWritesTheListingBack) {
  TListViewForm& f = browse::ShowLibraryListing(listing_, "テスト"_sj, 3);
  f.Kr1Click();
  f.LIBGrid->setFocus();
  QTest::keyClick(f.LIBGrid, Qt::Key_Escape);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(platform::ReadLines(listing_).value(),
            (Lines{Entry(12, 4, "TWELVE.LZH  x"), Entry(7, 9, "SEVEN.LZH"), Entry(5, 2, "FIVE.LZH  five")}));
}

TEST_F(ListViewForm, IsReusedAndReleasedWithItsBoundsKept) {
  platform::ProfileFile ini = platform::OpenSettings();
  ini.WriteInteger("ListView", "Height", 333);
  ini.WriteInteger("ListView", "Width", 444);
  TListViewForm* first = &browse::ShowLibraryListing(listing_, "テスト"_sj, 3);
  EXPECT_EQ(first->size(), QSize(444, 333));
  const std::string other = env_.Root() + "/FTEST$1";
  ASSERT_TRUE(platform::WriteLines(other, {Entry(1, 1, "ONE")}));
  TListViewForm* second = &browse::ShowLibraryListing(other, "テスト"_sj, 11);
  EXPECT_EQ(first, second);
  // The label shows the number passed in, 11, not the 1 in the file name.
  EXPECT_EQ(second->LIBNameLabel->text(), u"LIB 11"_s);
  EXPECT_EQ(Column(*second, 0), (QStringList{u"1"_s}));
  // The listing shown before was written back when the other replaced it.
  EXPECT_EQ(platform::ReadLines(listing_).value().size(), 3u);

  second->resize(300, 250);
  browse::ReleaseListViewForm();
  EXPECT_EQ(browse::ListViewForm(), nullptr);
  // Releasing stores the current size over the 444 by 333 it started with.
  EXPECT_EQ(ini.ReadInteger("ListView", "Width", 0), 300);
  EXPECT_EQ(ini.ReadInteger("ListView", "Height", 0), 250);
}

TEST_F(ListViewForm, AListingThatCannotBeReadIsReportedAndNotShown) {
  const std::string missing = env_.Root() + "/FTEST#9";
  EXPECT_THROW(browse::ShowLibraryListing(missing, "テスト"_sj, 9), platform::Error);
  // The form is already created when the read fails, so it exists but stays hidden, and no empty
  // file is left behind.
  ASSERT_NE(browse::ListViewForm(), nullptr);
  EXPECT_FALSE(browse::ListViewForm()->isVisible());
  EXPECT_FALSE(platform::FileExists(missing));
}

TEST_F(ListViewForm, DownloadRequestForTheSelectedEntry) {
  TListViewForm& f = browse::ShowLibraryListing(listing_, "テスト"_sj, 3);
  f.SelectRow(3);  // entry 5
  f.DPADMakeClick();
  EXPECT_EQ(platform::ReadLines(env_.Root() + "/PAD.TXT").value(),
            (Lines{"*GO FTEST", "*LIB 3", "*DOWN PROT:BPL", "5", "FIVE.LZHfi", ""}));
  EXPECT_EQ(messages_.Texts("box"), (Lines{"PADファイルを作成しました"_sj}));

  // A row without an entry number names nothing the session could fetch.
  ASSERT_TRUE(platform::WriteLines(listing_, {Entry(5, 2, "FIVE.LZH"), "番号 ID 登録日"_sj}));
  browse::ShowLibraryListing(listing_, "テスト"_sj, 3);
  f.SelectRow(2);
  messages_.Clear();
  f.DPADMakeClick();
  EXPECT_EQ(messages_.Texts("box"), (Lines{"番号のない行はダウンロードできません"_sj}));
  EXPECT_EQ(platform::ReadLines(env_.Root() + "/PAD.TXT").value().size(), 6u);

  f.ClearListGrid();
  messages_.Clear();
  f.DPADMakeClick();
  EXPECT_EQ(messages_.Texts("box"), (Lines{"ダウンロードするデータを選んでください"_sj}));
  EXPECT_EQ(platform::ReadLines(env_.Root() + "/PAD.TXT").value().size(), 6u);
}

TEST(FileInputForm, ShowsTheWarningAndReturnsWhatWasTypedOnlyAfterOk) {
  testing_support::EnsureApp();
  struct Case {
    QString typed;
    bool ok;
    std::optional<std::string> result;
  } cases[] = {
      {u"新しい 名前.LZH"_s, true, "新しい 名前.LZH"_sj},
      {u"x"_s, false, std::nullopt},
  };
  for (const Case& c : cases) {
    QString shownWarning, shownText;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<TFileInputForm*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->windowTitle(), u"ファイル名の入力"_s);
      EXPECT_TRUE(dialog->Button1->isDefault());
      shownWarning = dialog->WarningLabel->isVisibleTo(dialog) ? dialog->WarningLabel->text() : QString();
      shownText = dialog->FileName->text();
      dialog->FileName->setText(c.typed);
      if (c.ok) dialog->Button1->click();
      else dialog->reject();
    });
    EXPECT_EQ(TFileInputForm::Ask(nullptr, "ファイル名が無効です"_sj, "OLD.LZH"), c.result);
    EXPECT_EQ(shownWarning, u"ファイル名が無効です"_s);
    EXPECT_EQ(shownText, u"OLD.LZH"_s);
  }
}

TEST(ReadInfoForm, GaugeStaysWithinItsRange) {
  testing_support::EnsureApp();
  TReadInfoForm f;
  EXPECT_EQ(f.windowTitle(), u"リスト読み込み中"_s);
  f.SetProgress(250);
  EXPECT_EQ(f.Gauge1->value(), 100);
  f.SetProgress(-3);
  EXPECT_EQ(f.Gauge1->value(), 0);
}

}  // namespace
