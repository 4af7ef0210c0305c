#include "platform/cp932_items_qt.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVariant>

namespace platform {
namespace {

// The bytes SetLoadedText gave a widget.
const char* const kLoadedBytes = "marvoliLoaded";

std::string UnchangedOrTyped(const QObject* widget, const QString& text, const QString& caption) {
  const QVariant loaded = widget->property(kLoadedBytes);
  if (loaded.isValid()) {
    std::string bytes = RawString(loaded.toByteArray());
    if (text == ToQString(bytes)) return bytes;
  }
  return TypedText(text, caption);
}

}  // namespace

void AddCp932Item(QComboBox* combo, const std::string& cp932) { combo->addItem(ToQString(cp932), RawBytes(cp932)); }

std::string ItemBytes(const QComboBox* combo, int index) { return RawString(combo->itemData(index).toByteArray()); }

void SetLoadedText(QLineEdit* edit, const std::string& cp932) {
  edit->setProperty(kLoadedBytes, RawBytes(cp932));
  edit->setText(ToQString(cp932));
}

void SetLoadedText(QComboBox* combo, const std::string& cp932) {
  combo->setProperty(kLoadedBytes, RawBytes(cp932));
  combo->setEditText(ToQString(cp932));
}

std::string FieldBytes(const QLineEdit* edit, const QString& caption) {
  return UnchangedOrTyped(edit, edit->text(), caption);
}

std::string ComboBytes(const QComboBox* combo, const QString& caption) {
  const QString text = combo->currentText();
  for (int i = 0; i < combo->count(); ++i)
    if (combo->itemText(i) == text) return ItemBytes(combo, i);
  return UnchangedOrTyped(combo, text, caption);
}

}  // namespace platform
