#pragma once
// List rows, combo items and fields that keep their CP932 bytes beside the
// shown text, so names read from the settings file are written back unchanged
// (CP932 has duplicate codes that a round trip through Unicode would not keep).
#include <QByteArray>
#include <QListWidget>
#include <QString>
#include <string>

#include "platform/qtext_qt.h"

class QComboBox;
class QLineEdit;

namespace platform {

constexpr int kCp932Role = Qt::UserRole + 1;

inline QListWidgetItem* NewCp932Item(const std::string& text) {
  auto* item = new QListWidgetItem(platform::ToQString(text));
  item->setData(kCp932Role, platform::RawBytes(text));
  return item;
}

inline std::string Cp932Of(const QListWidgetItem* item) {
  return platform::RawString(item->data(kCp932Role).toByteArray());
}

inline std::vector<std::string> Cp932Rows(const QListWidget* list) {
  std::vector<std::string> rows;
  for (int i = 0; i < list->count(); ++i) rows.push_back(Cp932Of(list->item(i)));
  return rows;
}

inline void FillCp932Rows(QListWidget* list, const std::vector<std::string>& rows) {
  list->clear();
  for (const std::string& r : rows) list->addItem(NewCp932Item(r));
}

// The selected row, -1 when none.
inline int SelectedRowOf(const QListWidget* list) {
  const int row = list->currentRow();
  return row >= 0 && list->item(row)->isSelected() ? row : -1;
}

inline void SelectRowOf(QListWidget* list, int row) {
  list->clearSelection();
  list->setCurrentRow(row);
  if (row >= 0 && row < list->count()) list->item(row)->setSelected(true);
}

// A combo item showing the text, its bytes kept as the item's data.
void AddCp932Item(QComboBox* combo, const std::string& cp932);
std::string ItemBytes(const QComboBox* combo, int index);

// Puts text into a field or an editable combo's edit and keeps its bytes, so a
// text the member leaves as it was is read back with them (FieldBytes, ComboBytes).
void SetLoadedText(QLineEdit* edit, const std::string& cp932);
void SetLoadedText(QComboBox* combo, const std::string& cp932);

// A field's text as stored: the loaded bytes while the field still shows them,
// else what the member typed (TypedText, naming the field `caption`).
std::string FieldBytes(const QLineEdit* edit, const QString& caption);
// A combo's text as stored: the bytes of the first item showing exactly that
// text, else as FieldBytes.
std::string ComboBytes(const QComboBox* combo, const QString& caption);

}  // namespace platform
