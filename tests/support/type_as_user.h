#pragma once
// Typing into a text box as the user does, for the tests of the Qt windows.

#include <QLineEdit>
#include <QString>
#include <QTest>
#include <string>

namespace testing_support {

// Empties the box, then types the text key by key. QTest knows the keys of ASCII only;
// any other letter comes as the text of a key, as a keyboard layout sends it.
inline void TypeAsUser(QLineEdit& field, const std::string& text) {
  field.clear();
  for (QChar ch : QString::fromStdString(text)) {
    if (ch.unicode() < 0x80) {
      QTest::keyClick(&field, static_cast<char>(ch.unicode()));
    } else {
      QTest::sendKeyEvent(QTest::Click, &field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
  }
}

}  // namespace testing_support
