#include "platform/cp932_items_qt.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "platform/errors.h"
#include "platform/qtext_qt.h"
#include "tests/support/qt_app.h"

using namespace Qt::StringLiterals;

namespace {

// Small roman numerals in their NEC-selected codes: Unicode maps them back to
// the IBM extension codes (FA 40, FA 41), so only kept bytes survive.
const std::string kOne = "\xEE\xEF";
const std::string kTwo = "\xEE\xF0";

TEST(Cp932Fields, UnchangedTextKeepsItsBytesAndEditedTextIsWhatWasTyped) {
  testing_support::EnsureApp();
  ASSERT_NE(platform::FromQString(platform::ToQString(kOne)), kOne);

  QLineEdit edit;
  EXPECT_EQ(platform::FieldBytes(&edit, u"f"_s), "");  // never loaded
  platform::SetLoadedText(&edit, kOne);
  EXPECT_EQ(edit.text(), platform::ToQString(kOne));
  EXPECT_EQ(platform::FieldBytes(&edit, u"f"_s), kOne);
  edit.setText(platform::ToQString(kOne) + u"x"_s);
  EXPECT_EQ(platform::FieldBytes(&edit, u"f"_s), platform::FromQString(platform::ToQString(kOne)) + "x");
  edit.setText(u"€"_s);  // no CP932 form
  EXPECT_THROW(platform::FieldBytes(&edit, u"f"_s), platform::InputError);

  QComboBox combo;
  combo.setEditable(true);
  platform::AddCp932Item(&combo, kTwo);
  EXPECT_EQ(platform::ItemBytes(&combo, 0), kTwo);
  struct Case {
    QString shown;
    std::string loaded;
    std::string stored;
  } cases[] = {
      {platform::ToQString(kTwo), kOne, kTwo},  // an item's text: the item's bytes
      {platform::ToQString(kOne), kOne, kOne},  // the loaded text, left as it was
      {u"abc"_s, kOne, "abc"},                  // typed over
  };
  for (const Case& c : cases) {
    platform::SetLoadedText(&combo, c.loaded);
    combo.setEditText(c.shown);
    EXPECT_EQ(platform::ComboBytes(&combo, u"c"_s), c.stored) << c.stored;
  }
}

}  // namespace
