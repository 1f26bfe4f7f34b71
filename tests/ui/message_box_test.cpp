// The message box as the user meets it: found while it waits, inspected, answered.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "catalogs/catalog_settings.h"
#include "messages/catalog_texts.h"
#include "ui/message_box.h"
#include "ui/title_bar.h"

namespace {

using controls::MessageAnswer;
using controls::MessageButtons;

// Opens message boxes through ui::QtMessageBox and answers them as a user would. Show() returns
// only once the box is answered, so each test first queues InspectThenAnswer(), whose timer fires
// while the box waits, copies what it sees into a SeenBox and then gives the answer. The test
// reads the SeenBox after Show() returns. Queuing after Show() would leave the box waiting with
// nobody to answer it. The title tests also measure the box against a plain QMessageBox.
struct SeenBox {
  // Stays false when no box turned up in time, in which case the other fields hold only their
  // defaults.
  bool found = false;
  std::string title;
  std::string text;
  // The defaults of format, icon, icon_pixmap_null and modality differ from what the tests expect,
  // so a box that was never inspected cannot pass for a right one.
  Qt::TextFormat format = Qt::AutoText;
  QMessageBox::Icon icon = QMessageBox::Information;
  bool icon_pixmap_null = false;
  Qt::WindowModality modality = Qt::NonModal;
  std::vector<std::string> buttons;
  std::string default_button;
  QSize size;
};

// Waits (up to five seconds) for the box that Show() opens, notes what it shows and
// answers it.
void InspectThenAnswer(SeenBox* seen, std::function<void(QMessageBox&)> answer, int attempts_left = 500) {
  // The lambda copies its captures because this call has returned by the time the timer fires. The
  // SeenBox itself is not copied, so it must outlive the wait; the tests keep it in the frame that
  // calls Show().
  QTimer::singleShot(10, [=] {
    // Null both when no modal window is open yet and when the modal window is not a message box.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      // Each try queues the next, 10 ms later, so 500 of them make up the five seconds. At zero
      // the chain stops and found stays false.
      if (attempts_left > 0) InspectThenAnswer(seen, answer, attempts_left - 1);
      return;
    }
    seen->found = true;
    seen->title = box->windowTitle().toStdString();
    seen->text = box->text().toStdString();
    seen->format = box->textFormat();
    seen->icon = box->icon();
    seen->icon_pixmap_null = box->iconPixmap().isNull();
    seen->modality = box->windowModality();
    for (QAbstractButton* button : box->buttons()) seen->buttons.push_back(button->text().toStdString());
    if (box->defaultButton()) seen->default_button = box->defaultButton()->text().toStdString();
    seen->size = box->size();
    // Comes last because the answer closes the box; everything has to be copied before it.
    answer(*box);
  });
}

// Matches the whole text, mnemonic ampersand included, so the yes button is found as "&Sí" and not
// as "Sí". Gives null when no button matches.
QAbstractButton* ButtonTitled(QMessageBox& box, const char* text) {
  for (QAbstractButton* button : box.buttons()) {
    if (button->text() == QString::fromUtf8(text)) return button;
  }
  return nullptr;
}

TEST(MessageBoxTest, OkBoxShowsPromptAndTitleWithNoIconAndAceptar) {
  SeenBox seen;
  InspectThenAnswer(&seen, [](QMessageBox& box) { ButtonTitled(box, "Aceptar")->click(); });
  ui::QtMessageBox messages;
  const MessageAnswer answer =
      messages.Show("Error al abrir la base de datos", controls::kApplicationTitle, MessageButtons::kOk);
  // Ends the test here if the box was never seen, as the checks on its contents would then say
  // nothing.
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(answer, MessageAnswer::kOk);
  EXPECT_EQ(seen.title, "Zovedevirav Quelvaro");
  EXPECT_EQ(seen.text, "Error al abrir la base de datos");
  EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
  EXPECT_TRUE(seen.icon_pixmap_null);
  EXPECT_EQ(seen.modality, Qt::ApplicationModal);
  // Comparing the whole vector also rules out a second button.
  EXPECT_EQ(seen.buttons, (std::vector<std::string>{"Aceptar"}));
}

TEST(MessageBoxTest, EscapeClosesAnOkBox) {
  SeenBox seen;
  // The box has a single button, so Escape counts as pressing it and the answer is still kOk.
  InspectThenAnswer(&seen, [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
  ui::QtMessageBox messages;
  EXPECT_EQ(messages.Show("Comprobación finalizada.", controls::kApplicationTitle, MessageButtons::kOk),
            MessageAnswer::kOk);
  EXPECT_TRUE(seen.found);
}

TEST(MessageBoxTest, PromptIsPlainTextNotMarkup) {
  SeenBox seen;
  // Either button will do, as this test looks at the text and not at the answer.
  InspectThenAnswer(&seen, [](QMessageBox& box) { box.buttons().front()->click(); });
  ui::QtMessageBox messages;
  // With Qt's automatic format the <b> would be read as markup and vanish from the picture; a
  // client's name has to appear just as it is stored.
  messages.Show("Está seguro de eliminar <b>Pérez</b>,Ana", "Confirmación para eliminar cliente",
                MessageButtons::kYesNo);
  EXPECT_EQ(seen.text, "Está seguro de eliminar <b>Pérez</b>,Ana");
  EXPECT_EQ(seen.format, Qt::PlainText);
  EXPECT_EQ(seen.title, "Confirmación para eliminar cliente");
}

struct YesNoCase {
  const char* how;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*answer)(QMessageBox&);
  MessageAnswer expected;
};

// Yes takes a deliberate act, the button or its letter. Escape, Enter and closing the box all mean
// No, so that a reflex key press deletes nothing. The letters work without Alt.
const YesNoCase kYesNo[] = {
    {"ClickSi", [](QMessageBox& box) { ButtonTitled(box, "&Sí")->click(); }, MessageAnswer::kYes},
    {"ClickNo", [](QMessageBox& box) { ButtonTitled(box, "&No")->click(); }, MessageAnswer::kNo},
    {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, MessageAnswer::kNo},
    {"Enter", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, MessageAnswer::kNo},
    {"LetterS", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_S); }, MessageAnswer::kYes},
    {"LetterN", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_N); }, MessageAnswer::kNo},
    {"Close", [](QMessageBox& box) { box.close(); }, MessageAnswer::kNo},
};

class YesNoTest : public testing::TestWithParam<YesNoCase> {};

TEST_P(YesNoTest, OffersSiAndNoWithNoTheDefault) {
  SeenBox seen;
  InspectThenAnswer(&seen, GetParam().answer);
  ui::QtMessageBox messages;
  const MessageAnswer answer =
      messages.Show("Está seguro de eliminar Vacuna", "Confirmación para eliminar producto", MessageButtons::kYesNo);
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(answer, GetParam().expected);
  EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
  EXPECT_EQ(seen.modality, Qt::ApplicationModal);
  ASSERT_EQ(seen.buttons.size(), 2u);
  // Looks for each button anywhere in the list, since QMessageBox arranges buttons by role and
  // platform style. With the size fixed at two, finding both leaves room for no other.
  EXPECT_NE(std::find(seen.buttons.begin(), seen.buttons.end(), "&Sí"), seen.buttons.end());
  EXPECT_NE(std::find(seen.buttons.begin(), seen.buttons.end(), "&No"), seen.buttons.end());
  EXPECT_EQ(seen.default_button, "&No");
}

INSTANTIATE_TEST_SUITE_P(Answers, YesNoTest, testing::ValuesIn(kYesNo),
                         [](const testing::TestParamInfo<YesNoCase>& p) { return p.param.how; });

// The titles of the program's message boxes (TitlesTest holds the list to the program's
// own), and a short one.
struct TitleCase {
  const char* name;
  const char* title;
  MessageButtons buttons;
};

const TitleCase kTitles[] = {
    {"Application", controls::kApplicationTitle, MessageButtons::kOk},
    {"DeleteClient", "Confirmación para eliminar cliente", MessageButtons::kYesNo},
    {"DeleteProduct", "Confirmación para eliminar producto", MessageButtons::kYesNo},
    {"DeleteSupplier", "Confirmación para eliminar proveedor", MessageButtons::kYesNo},
    {"StockCheck", messages::kStockTitle, MessageButtons::kOk},
    {"Short", "Q", MessageButtons::kYesNo},
};

// Every title that the program gives a message box is among the cases above.
TEST(MessageBoxTitleListTest, HoldsEveryTitleOfTheProgram) {
  // Gathers the titles from the program's own constants and catalog settings, so a reworded title
  // fails here until kTitles follows.
  std::vector<std::string> program = {controls::kApplicationTitle, messages::kStockTitle};
  for (const catalogs::CatalogSettings* catalog :
       {&catalogs::ClientesSettings(), &catalogs::ProductosSettings(), &catalogs::ProveedoresSettings()}) {
    program.push_back(catalog->delete_title);
  }
  for (const std::string& title : program) {
    // The title is a std::string, so this compares the characters and not the pointers.
    EXPECT_NE(
        std::find_if(std::begin(kTitles), std::end(kTitles), [&](const TitleCase& c) { return c.title == title; }),
        std::end(kTitles))
        << "no case for \"" << title << "\"";
  }
}

// Googletest finds this by the type's namespace, so it must stay beside TitleCase; failures then
// show the title rather than raw bytes.
void PrintTo(const TitleCase& c, std::ostream* out) { *out << "\"" << c.title << "\""; }

// A box as Qt sizes it for its text and buttons alone, with the same title.
QSize PlainBoxSize(const char* prompt, const TitleCase& c) {
  QMessageBox box;
  box.setIcon(QMessageBox::NoIcon);
  box.setWindowTitle(QString::fromUtf8(c.title));
  box.setTextFormat(Qt::PlainText);
  box.setText(QString::fromUtf8(prompt));
  // The button texts and roles affect the width, so they have to be those of the box being
  // compared.
  if (c.buttons == MessageButtons::kOk) {
    box.addButton(QString::fromUtf8(ui::kOkButtonText), QMessageBox::AcceptRole);
  } else {
    box.addButton(QString::fromUtf8(ui::kYesButtonText), QMessageBox::YesRole);
    box.addButton(QString::fromUtf8(ui::kNoButtonText), QMessageBox::NoRole);
  }
  // QMessageBox settles its size when it is shown, so the size is read after this. Unlike exec(),
  // show() does not wait for an answer.
  box.show();
  const QSize size = box.size();
  box.hide();
  return size;
}

class MessageBoxTitleTest : public testing::TestWithParam<TitleCase> {};

// Like the captions' fit: the title's width in the desktop's title-bar font against the
// box's width, less the frame's icon and buttons and the room around the title.
TEST_P(MessageBoxTitleTest, ShowsWholeInTheTitleBarWithTheBoxOtherwiseAsQtMakesIt) {
  // Short on purpose: the prompt asks for little width, which leaves the title to decide whether
  // the box must grow.
  const char* prompt = "Sí";
  SeenBox seen;
  InspectThenAnswer(&seen, [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
  ui::QtMessageBox messages;
  messages.Show(prompt, GetParam().title, GetParam().buttons);
  ASSERT_TRUE(seen.found);

  const ui::TitleBar& bar = ui::DesktopTitleBar();
  const int title_width = QFontMetrics(bar.font).horizontalAdvance(QString::fromUtf8(GetParam().title));
  // With a title of 200 pixels, buttons of 90 and padding of 10, the box must be at least 300
  // wide.
  EXPECT_GE(seen.size.width() - bar.buttons - bar.padding, title_width)
      << "a box " << seen.size.width() << " wide, a title " << title_width << " wide beside " << bar.buttons
      << " pixels of buttons";
  const QSize plain = PlainBoxSize(prompt, GetParam());
  // Making room for the title may change the width only, and only upwards.
  EXPECT_EQ(seen.size.height(), plain.height());
  EXPECT_GE(seen.size.width(), plain.width());
  // A box already wide enough is left alone: if title, buttons and padding need 150 and the plain
  // box is 200, the width must be exactly 200.
  if (title_width + bar.buttons + bar.padding <= plain.width()) {
    EXPECT_EQ(seen.size.width(), plain.width());
  }
}

INSTANTIATE_TEST_SUITE_P(Titles, MessageBoxTitleTest, testing::ValuesIn(kTitles),
                         [](const testing::TestParamInfo<TitleCase>& p) { return p.param.name; });

// The title bar that the boxes are measured against is a real one: a font that draws the
// title, and room for the frame's buttons.
TEST(DesktopTitleBarTest, HasAFontAndButtons) {
  const ui::TitleBar& bar = ui::DesktopTitleBar();
  EXPECT_GT(QFontMetrics(bar.font).horizontalAdvance(QStringLiteral("Zovedevirav Quelvaro")), 0);
  // Compares a width with a height: the room for the buttons must be at least as wide as a line of
  // the title is tall.
  EXPECT_GE(bar.buttons, QFontMetrics(bar.font).height());
}

}  // namespace
