#include "catalogue/dir_sel_form.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/connect_guarded_qt.h"
#include "platform/cp932_items_qt.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/qtext_qt.h"

using namespace Qt::StringLiterals;

namespace {

// The path of each row: the ancestors from the root down, then the sub-folders.
const int kPathRole = Qt::UserRole + 2;

// "/a/b" gives "/a", "/a" gives "/", and "/" gives itself. A name without a slash also gives "/",
// so walking up with this ends at the root.
std::string Parent(const std::string& folder) {
  const auto slash = folder.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return folder.substr(0, slash);
}

// The root already ends in a slash, so joining it in the usual way would give "//name".
std::string Child(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

}  // namespace

TDirSelForm::TDirSelForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(u"フォルダ選択"_s);
  DirectoryEdit = new QLineEdit(this);
  DirectoryEdit->setReadOnly(true);
  DirectoryListBox1 = new QListWidget(this);
  DirectoryListBox1->setMinimumHeight(200);
  DirectoryListBox1->setAccessibleName(u"フォルダ一覧"_s);  // the form row's caption
  DriveComboBox1 = new QComboBox(this);
  OKButton = new QPushButton(u"OK(&O)"_s, this);
  OKButton->setDefault(true);
  CancelButton = new QPushButton(u"Cancel(&C)"_s, this);
  CancelButton->setAutoDefault(false);
  auto* form = new QFormLayout;
  form->addRow(u"フォルダ名"_s, DirectoryEdit);
  form->addRow(u"フォルダ一覧"_s, DirectoryListBox1);
  form->addRow(u"ドライブ名"_s, DriveComboBox1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  auto* v = new QVBoxLayout(this);
  v->addLayout(form);
  v->addLayout(buttons);
  resize(360, 340);

  // The mounted volumes stand for the drives.
  std::vector<std::string> roots;
  for (const QStorageInfo& s : QStorageInfo::mountedVolumes())
    if (s.isValid() && s.isReady()) roots.push_back(platform::FromSysPath(s.rootPath().toStdString()));
  if (std::find(roots.begin(), roots.end(), "/") == roots.end()) roots.insert(roots.begin(), "/");
  std::sort(roots.begin(), roots.end());
  roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
  for (const std::string& r : roots) platform::AddCp932Item(DriveComboBox1, r);

  SetFolder(platform::FromSysPath(QDir::currentPath().toStdString()));
  // The drive shown is the volume that holds the folder.
  std::size_t best = 0;
  for (int i = 0; i < DriveComboBox1->count(); ++i) {
    const std::string root = platform::ItemBytes(DriveComboBox1, i);
    const bool holds = folder_ == root || folder_.rfind(platform::WithSlash(root), 0) == 0;
    if (holds && root.size() >= best) {
      best = root.size();
      DriveComboBox1->setCurrentIndex(i);
    }
  }

  platform::ConnectGuarded(DriveComboBox1, &QComboBox::activated, this, &TDirSelForm::DriveComboBox1Change);
  connect(DirectoryListBox1, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    platform::Guarded([&] {
      OpenRow(DirectoryListBox1->row(item));
      DirectoryListBox1Change();
    });
  });
  // A click or an arrow key: the edit always shows the row that OK would take.
  platform::ConnectGuarded(DirectoryListBox1, &QListWidget::currentRowChanged, this, &TDirSelForm::DirectoryListBox1Change);
  platform::ConnectGuarded(OKButton, &QPushButton::clicked, this, &TDirSelForm::OKButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TDirSelForm::SetFolder(const std::string& folder) {
  // Brings the folder into the form the rest relies on: empty becomes "/", and "/a/b//" becomes
  // "/a/b". FillList builds its paths from this, so it runs after the clean-up.
  folder_ = folder.empty() ? "/" : folder;
  while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
  FillList();
  DirectoryEdit->setText(platform::ToQString(folder_));
}

void TDirSelForm::FillList() {
  DirectoryListBox1->clear();
  std::vector<std::string> ancestors;
  // Walks upwards and inserts each folder at the front, which leaves the root first and the open
  // folder last.
  for (std::string p = folder_;; p = Parent(p)) {
    ancestors.insert(ancestors.begin(), p);
    if (p == "/") break;
  }
  int depth = 0;
  for (const std::string& a : ancestors) {
    const std::string shown = a == "/" ? a : platform::ExtractFileName(a);
    auto* item = new QListWidgetItem(QString(depth * 2, u' ') + platform::ToQString(shown));
    item->setData(kPathRole, platform::RawBytes(a));
    DirectoryListBox1->addItem(item);
    ++depth;
  }
  std::vector<std::string> children;
  // Files are left out, and so are names starting with a dot, which covers "." and "..".
  for (const std::string& name : platform::ListFolder(folder_))
    if (name[0] != '.' && platform::DirectoryExists(Child(folder_, name))) children.push_back(name);
  std::sort(children.begin(), children.end());
  for (const std::string& c : children) {
    auto* item = new QListWidgetItem(QString(depth * 2, u' ') + platform::ToQString(c));
    item->setData(kPathRole, platform::RawBytes(Child(folder_, c)));
    DirectoryListBox1->addItem(item);
  }
  // The last ancestor is the open folder itself. For "/a/b" the rows are "/", "/a" and "/a/b", so
  // row 2 becomes current and the sub-folders start at row 3.
  DirectoryListBox1->setCurrentRow(static_cast<int>(ancestors.size()) - 1);
}

void TDirSelForm::OpenRow(int row) {
  if (row < 0 || row >= DirectoryListBox1->count()) return;
  SetFolder(platform::RawString(DirectoryListBox1->item(row)->data(kPathRole).toByteArray()));
}

void TDirSelForm::DriveComboBox1Change() {
  const int i = DriveComboBox1->currentIndex();
  if (i >= 0) SetFolder(platform::ItemBytes(DriveComboBox1, i));
}

// The list has no current item while it is being rebuilt; the open folder stands in then.
std::string TDirSelForm::ShownFolder() const {
  QListWidgetItem* item = DirectoryListBox1->currentItem();
  return item ? platform::RawString(item->data(kPathRole).toByteArray()) : folder_;
}

void TDirSelForm::DirectoryListBox1Change() { DirectoryEdit->setText(platform::ToQString(ShownFolder())); }

void TDirSelForm::OKButtonClick() {
  // The folder the edit shows: a row clicked but not opened is chosen too.
  ChosenFolder = platform::WithSlash(ShownFolder());
  accept();
}
