// Whether the windows show their texts whole at the designs' sizes, in each of the
// application's fonts (the first choice and its fallback): a label's caption on its one
// line, a button's caption wrapped at its spaces the way the button paints it, a line
// of text in every box and combo, whole rows in every list. Every caption must fit; a
// long name may run past a box's or list's right edge, which is the design's width.
// CTest runs these tests unscaled and again with QT_SCALE_FACTOR=2.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>

#include "tests/ui/ui_test_support.h"
#include "ui/application_font.h"
#include "ui/window_builder.h"
#include "ui/window_designs.h"

namespace ui {
void PrintTo(const FontChoice& font, std::ostream* out) { *out << font.family << " " << font.point_size << " pt"; }
}  // namespace ui

namespace {

using DesignFunction = const ui::WindowDesign& (*)();

struct WindowCase {
  const char* window;
  DesignFunction design;
};

void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.window; }

std::vector<WindowCase> AllWindows() {
  std::vector<WindowCase> windows;
  for (DesignFunction design : ui_testing::AllDesigns()) windows.push_back({design().name.c_str(), design});
  return windows;
}

// Captions that the program sets while it runs, as wide as their labels hold: a date,
// an invoice number of five digits, a price of seven characters as stored (ten, with
// its trailing spaces), a subtotal and a total of nine. One character more no longer
// fits the invoice number or the unit price.
struct RunTimeCaption {
  const char* window;
  const char* control;
  const char* caption;
};

void PrintTo(const RunTimeCaption& c, std::ostream* out) { *out << c.control << " \"" << c.caption << "\""; }

const RunTimeCaption kRunTimeCaptions[] = {
    {"frmVentas", "lblFecha", "28/12/2026"},
    {"frmVentas", "lblNumfactura", "12345"},
    {"frmVentas", "lblUnitario(0)", "1234.50   "},
    {"frmVentas", "lblSubtotal(0)", "123456.75"},
    {"frmVentas", "lblTotal", "1234567.5"},
    // The longest that the invoices window says, on the lines its labels have.
    {"frmFacturas", "lblLineas",
     "Hay 12 ventas con este número: sus líneas van juntas. Los precios no se guardan con la venta y los de hoy no "
     "dan su total: vale el total guardado."},
    {"frmFacturas", "lblCierre",
     "1234 ventas el 28/12/2026: facturas 1234567890 a 1234567899. Hay avisos: pulse «Cierre del día»."},
    {"frmFacturas", "lblVencimientos",
     "1234 productos vencen hasta el 28/12/2026 (1234 ya vencidos). 1234 fechas no se leen: abajo."},
};

std::string Describe(const QRect& r) {
  std::ostringstream out;
  out << r.width() << "x" << r.height() << "+" << r.x() << "+" << r.y();
  return out.str();
}

// Where a label draws its caption, and the room it has: its contents, left and top.
bool LabelFits(const ui::QtLabel& label, const QString& caption, std::string* why) {
  const QRect room = label.contentsRect();
  // Trailing spaces (a price as stored) take room but show nothing.
  QString shown = caption;
  while (shown.endsWith(QLatin1Char(' '))) shown.chop(1);
  const int flags = int(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
  const QRect needed = label.fontMetrics().boundingRect(room, flags, shown);
  *why = "needs " + Describe(needed) + " in " + Describe(room);
  return room.contains(needed);
}

// A button wraps its caption at spaces inside its contents rectangle, centred.
bool ButtonFits(const ui::QtButton& button, std::string* why) {
  QStyleOptionButton option;
  option.initFrom(&button);
  option.text = button.text();
  option.features = QStyleOptionButton::None;
  const QRect room = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
  const QRect needed =
      button.fontMetrics().boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, button.text());
  *why = "needs " + Describe(needed) + " in " + Describe(room);
  return room.contains(needed);
}

// A line edit draws its line of text inside its contents rectangle, clipped to it.
bool LineFits(const QLineEdit& edit, std::string* why) {
  QStyleOptionFrame panel;
  panel.initFrom(&edit);
  panel.rect = edit.contentsRect();
  panel.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, &edit) : 0;
  panel.midLineWidth = 0;
  panel.state |= QStyle::State_Sunken;
  const QRect room =
      edit.style()->subElementRect(QStyle::SE_LineEditContents, &panel, &edit).marginsRemoved(edit.textMargins());
  const int needed = edit.fontMetrics().height();
  *why = "a line needs " + std::to_string(needed) + " pixels, the box has " + std::to_string(room.height());
  return room.height() >= needed;
}

// A list draws its rows in its viewport, inside its frame; each row must be a whole
// line of text high. Combos' drop-down lists are lists too.
bool RowsFit(QListView& list, std::string* why) {
  list.doItemsLayout();
  const QModelIndex first = list.model()->index(0, 0);
  const int row_height = list.isVisible() ? list.visualRect(first).height() : list.sizeHintForRow(0);
  const int needed = list.fontMetrics().height();
  const QRect viewport = list.viewport()->geometry();
  *why = "a row needs " + std::to_string(needed) + " pixels, it has " + std::to_string(row_height) + "; viewport " +
         Describe(viewport) + " in " + Describe(list.contentsRect());
  return row_height >= needed && list.contentsRect().contains(viewport);
}

// Every field's worth of text: 25 characters, capitals with accents, descenders.
const char kLongName[] = "Ñandú Güemes y Pérez Ágil";

// One of the windows, built and shown in one of the application's fonts.
using FontCase = ui::FontChoice;

std::string FontName(const FontCase& font) {
  std::string name = std::string(font.family) + std::to_string(static_cast<int>(font.point_size * 10));
  std::erase(name, ' ');
  return name;
}

class InFont {
 protected:
  // Returns false (and fails) when the font is not installed.
  bool UseFont(const FontCase& choice) {
    const std::optional<QFont> font = ui::FirstInstalledFont({&choice, 1});
    if (!font) {
      ADD_FAILURE() << choice.family << " is not installed (package " << choice.debian_package << ", make deps)";
      return false;
    }
    QApplication::setFont(*font);
    return true;
  }
  ~InFont() { QApplication::setFont(saved_); }

 private:
  QFont saved_ = QApplication::font();
};

class TextFitTest : public testing::TestWithParam<std::tuple<WindowCase, FontCase>>, protected InFont {
 protected:
  void SetUp() override {
    if (!UseFont(std::get<1>(GetParam()))) GTEST_SKIP();
    window_ = std::make_unique<ui::BuiltWindow>(std::get<0>(GetParam()).design());
    window_->show();
  }
  std::unique_ptr<ui::BuiltWindow> window_;
};

TEST_P(TextFitTest, EveryCaptionFits) {
  std::string why;
  for (ui::QtLabel* label : window_->findChildren<ui::QtLabel*>(Qt::FindDirectChildrenOnly)) {
    if (label->text().isEmpty()) continue;
    EXPECT_TRUE(LabelFits(*label, label->text(), &why))
        << label->objectName().toStdString() << " \"" << label->text().toStdString() << "\" " << why;
  }
  for (ui::QtButton* button : window_->findChildren<ui::QtButton*>(Qt::FindDirectChildrenOnly)) {
    EXPECT_TRUE(ButtonFits(*button, &why))
        << button->objectName().toStdString() << " \"" << button->text().toStdString() << "\" " << why;
  }
}

TEST_P(TextFitTest, EveryBoxAndComboHoldsALineOfText) {
  std::string why;
  for (ui::QtTextBox* box : window_->findChildren<ui::QtTextBox*>(Qt::FindDirectChildrenOnly)) {
    box->setText(QString::fromUtf8(kLongName));
    EXPECT_TRUE(LineFits(*box, &why)) << box->objectName().toStdString() << ": " << why;
  }
  for (ui::QtComboBox* combo : window_->findChildren<ui::QtComboBox*>(Qt::FindDirectChildrenOnly)) {
    ASSERT_NE(combo->lineEdit(), nullptr) << combo->objectName().toStdString();
    if (combo->Count() == 0) combo->AddItem(kLongName, 0);
    combo->SetSelectedIndex(0);
    EXPECT_TRUE(LineFits(*combo->lineEdit(), &why)) << combo->objectName().toStdString() << ": " << why;
    EXPECT_TRUE(combo->geometry().contains(combo->lineEdit()->geometry().translated(combo->pos())))
        << combo->objectName().toStdString();
    auto* drop_down = qobject_cast<QListView*>(combo->view());
    ASSERT_NE(drop_down, nullptr) << combo->objectName().toStdString();
    EXPECT_TRUE(RowsFit(*drop_down, &why)) << combo->objectName().toStdString() << " drop-down: " << why;
  }
}

TEST_P(TextFitTest, EveryListShowsWholeRowsInsideItsFrame) {
  std::string why;
  for (ui::QtListBox* list : window_->findChildren<ui::QtListBox*>(Qt::FindDirectChildrenOnly)) {
    list->AddItems({kLongName, kLongName});
    EXPECT_TRUE(RowsFit(*list, &why)) << list->objectName().toStdString() << ": " << why;
  }
}

// A table's rows are a line of text high, and each column's title fits its column.
TEST_P(TextFitTest, EveryTableShowsWholeRowsAndItsColumnsTitles) {
  for (ui::QtTable* table : window_->findChildren<ui::QtTable*>(Qt::FindDirectChildrenOnly)) {
    const std::string name = table->objectName().toStdString();
    EXPECT_GE(table->verticalHeader()->defaultSectionSize(), table->fontMetrics().height()) << name;
    QHeaderView* header = table->horizontalHeader();
    for (int k = 0; k < table->model()->columnCount(); ++k) {
      const QString title = table->model()->headerData(k, Qt::Horizontal).toString();
      // The header's own margins on each side of the title, as the style draws them.
      const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
      EXPECT_LE(header->fontMetrics().horizontalAdvance(title) + 2 * margin, header->sectionSize(k))
          << name << " \"" << title.toStdString() << "\"";
    }
    EXPECT_TRUE(table->contentsRect().contains(table->viewport()->geometry())) << name;
  }
}

TEST_P(TextFitTest, EveryControlLiesInsideTheClientArea) {
  for (QWidget* control : window_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (control->objectName() == QStringLiteral("lines")) continue;
    EXPECT_TRUE(window_->rect().contains(control->geometry())) << control->objectName().toStdString();
    EXPECT_TRUE(control->isVisible()) << control->objectName().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, TextFitTest,
                         testing::Combine(testing::ValuesIn(AllWindows()),
                                          testing::ValuesIn(ui::ApplicationFontChoices())),
                         [](const testing::TestParamInfo<TextFitTest::ParamType>& p) {
                           return std::string(std::get<0>(p.param).window) + "_" + FontName(std::get<1>(p.param));
                         });

class RunTimeCaptionTest : public testing::TestWithParam<std::tuple<RunTimeCaption, FontCase>>, protected InFont {};

TEST_P(RunTimeCaptionTest, FitsItsLabel) {
  const auto& [caption, font] = GetParam();
  if (!UseFont(font)) return;
  const DesignFunction design = std::string(caption.window) == "frmVentas" ? ui::VentasDesign : ui::FacturasDesign;
  ui::BuiltWindow window(design());
  window.show();
  ui::QtLabel& label = window.Label(caption.control);
  label.SetCaption(caption.caption);
  std::string why;
  EXPECT_TRUE(LabelFits(label, label.text(), &why)) << caption.caption << " " << why;
}

INSTANTIATE_TEST_SUITE_P(Windows, RunTimeCaptionTest,
                         testing::Combine(testing::ValuesIn(kRunTimeCaptions),
                                          testing::ValuesIn(ui::ApplicationFontChoices())),
                         [](const testing::TestParamInfo<RunTimeCaptionTest::ParamType>& p) {
                           std::string name =
                               std::string(std::get<0>(p.param).window) + "_" + std::get<0>(p.param).control;
                           std::replace_if(
                               name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                           return name + "_" + FontName(std::get<1>(p.param));
                         });

}  // namespace
