#include "platform/accessibility_qt.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace platform {
namespace {

// A combo box named as any other field (its accessible name, else its
// caption label); its current text is its value. The children are the ones
// Qt gives it: the drop-down list, then the edit of an editable combo.
class CaptionedComboBox : public QAccessibleWidget {
 public:
  explicit CaptionedComboBox(QWidget* w) : QAccessibleWidget(w, QAccessible::ComboBox) {}

  int childCount() const override { return Edit() ? 2 : 1; }
  QAccessibleInterface* child(int index) const override {
    if (index == 0) return QAccessible::queryAccessibleInterface(Combo()->view());
    if (index == 1 && Edit()) return QAccessible::queryAccessibleInterface(Edit());
    return nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    if (child->object() == Combo()->view()) return 0;
    if (Edit() && child->object() == Edit()) return 1;
    return -1;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Combo()->currentText();
    const QString s = QAccessibleWidget::text(t);
    // Without a caption, what it shows, as Qt would say.
    return t == QAccessible::Name && s.isEmpty() ? Combo()->currentText() : s;
  }
  QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
  void doAction(const QString& action) override {
    if (action != showMenuAction() && action != pressAction()) return;
    if (Combo()->view()->isVisible()) Combo()->hidePopup();
    else Combo()->showPopup();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QComboBox* Combo() const { return static_cast<QComboBox*>(widget()); }
  QLineEdit* Edit() const { return Combo()->isEditable() ? Combo()->lineEdit() : nullptr; }
};

// The first class of Qt's own (a name without a namespace, beginning with Q)
// in the object's line of classes.
QString QtBaseClass(const QObject* o) {
  for (const QMetaObject* mo = o->metaObject(); mo; mo = mo->superClass()) {
    const QString name = QString::fromLatin1(mo->className());
    if (name.startsWith(u'Q') && !name.contains(u"::")) return name;
  }
  return QString();
}

QAccessibleInterface* Factory(const QString& className, QObject* o) {
  if (!o || !o->isWidgetType()) return nullptr;
  auto* w = static_cast<QWidget*>(o);
  if (className == QLatin1String("QComboBox")) return new CaptionedComboBox(w);
  // Decided once, at the object's own class.
  if (className != QLatin1String(o->metaObject()->className())) return nullptr;
  const QString base = QtBaseClass(o);
  // A panel drawn with a frame is a panel: Qt's "border" reaches AT-SPI as a
  // frame, the role of a window.
  if (!w->isWindow()) return base == QLatin1String("QFrame") ? new QAccessibleWidget(w, QAccessible::Pane) : nullptr;
  // A window made from a plain widget.
  if (base != QLatin1String("QWidget")) return nullptr;
  switch (w->windowType()) {
    case Qt::Window: return new QAccessibleWidget(w, QAccessible::Window);
    case Qt::Dialog: return new QAccessibleWidget(w, QAccessible::Dialog);
    default: return nullptr;
  }
}

}  // namespace

void InstallAccessibility() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(Factory);
}

void Caption(QLabel* label, QWidget* field) {
  label->setBuddy(field);
  field->setAccessibleName(CaptionText(label->text()));
  // A caption set on two lines is still one name.
  if (label->text().contains(u'\n')) label->setAccessibleName(CaptionText(label->text()));
}

QString CaptionText(const QString& caption) {
  QString out;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&') {
      if (i + 1 < caption.size() && caption[i + 1] == u'&') out += u'&';
      ++i;
      if (i < caption.size() && caption[i] != u'&') out += caption[i];
      continue;
    }
    if (caption[i] != u'\n') out += caption[i];
  }
  return out;
}

}  // namespace platform
