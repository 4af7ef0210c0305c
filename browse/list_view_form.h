#pragma once
// "リスト観覧": one library's captured listing as a table, merged by entry
// number and sorted; hiding it writes the merged listing back. For the
// selected entry it appends a download request to the PAD file.
//
// The viewer belongs to the application: the forum browser opens listings in
// it through ShowLibraryListing and releases it with ReleaseListViewForm.
#include <QDialog>
#include <QMainWindow>
#include <optional>
#include <string>

#include "browse/download_request.h"
#include "browse/library_listing.h"

class QAction;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QToolButton;
class QWidget;

namespace browse {
class ListGridModel;
}

class TListViewForm : public QMainWindow {
  Q_OBJECT

 public:
  explicit TListViewForm(QWidget* parent = nullptr);
  ~TListViewForm() override;

  void FormCreate();
  void FormDestroy();
  // Sorts by entry number and writes the listing back (on every hide).
  void FormHide();
  void CloseButtonClick();
  void DPADMakeClick();
  void KN1Click();
  void Kr1Click();
  void KL1Click();
  void Button2Click() { ClearListGrid(); }
  void Button4Click();

  void ClearListGrid();
  // Reads the listing at path with the progress window and sorts it by entry
  // number; raises platform::Error when the file cannot be read.
  void OpenListFile(const std::string& path);
  void MakeDownPad();
  // The two labels, from CP932 text.
  void SetForumName(const std::string& serviceName);
  void SetLibraryName(const std::string& caption);
  const std::string& ForumName() const { return forumName_; }
  const std::string& LibraryName() const { return libraryName_; }

  const browse::LibraryListing& Listing() const { return listing_; }
  // The first selected data row (from 1), or 0 when none is selected.
  int SelectedRow() const;
  void SelectRow(int row);

  // The file-name dialog used by the download request (tests replace it).
  browse::AskDownName askFileName;

  QWidget* Panel2 = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QToolButton* SpeedButton2 = nullptr;
  QLabel* ForumNameLabel = nullptr;
  QLabel* LIBNameLabel = nullptr;
  QTableView* LIBGrid = nullptr;
  QAction* CloseMenuItem = nullptr;
  QAction* DPADMakeMenuItem = nullptr;
  QAction* KN1 = nullptr;
  QAction* Kr1 = nullptr;
  QAction* KL1 = nullptr;

 protected:
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void Sort(int column);
  void Refill();

  browse::LibraryListing listing_;
  browse::ListGridModel* model_ = nullptr;
  std::string forumName_;
  std::string libraryName_;
};

// "リスト読み込み中": the progress of reading a listing.
class TReadInfoForm : public QDialog {
  Q_OBJECT

 public:
  explicit TReadInfoForm(QWidget* parent = nullptr);
  // Shows percent (kept within 0..100) and lets the window paint.
  void SetProgress(int percent);

  QProgressBar* Gauge1 = nullptr;
};

// "ファイル名の入力": asks for a download file name.
class TFileInputForm : public QDialog {
  Q_OBJECT

 public:
  explicit TFileInputForm(QWidget* parent = nullptr);
  void Button1Click();
  // Shows the warning and the text, modally; the typed name after OK.
  static std::optional<std::string> Ask(QWidget* parent, const std::string& warning, const std::string& text);

  QLabel* WarningLabel = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* FileName = nullptr;
  QPushButton* Button1 = nullptr;
};

namespace browse {

// The application's viewer, or nullptr before the first library was opened in
// it and after it was released.
TListViewForm* ListViewForm();
// Opens the listing in the viewer (created when there is none; a listing
// shown before is written back first), sets its labels to the service name
// and "LIB <library>" and shows it. Raises platform::Error when the listing
// cannot be read; the viewer is then not shown.
TListViewForm& ShowLibraryListing(const std::string& path, const std::string& serviceName, int library);
// Hides the viewer (which writes its listing back) and releases it.
void ReleaseListViewForm();

}  // namespace browse
