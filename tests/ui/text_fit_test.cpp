// Whether the windows show their texts whole, in the application's own font at the
// designs' sizes: a label's caption on its one line, a button's caption wrapped at its
// spaces the way the button paints it, a line of text in every box and combo. The
// designs' sizes were made for another system font, and some captions no longer fit:
// those are listed below, so that the list documents them and a new clipping fails.
// CTest runs these tests unscaled and again with QT_SCALE_FACTOR=2.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "ui/window_builder.h"
#include "ui/window_layouts.h"

namespace {

using LayoutFunction = const ui::WindowLayout& (*)();

struct WindowCase {
  const char* window;
  LayoutFunction layout;
};

const WindowCase kWindows[] = {
    {"frmVentas", ui::VentasLayout},
    {"frmClientes", ui::ClientesLayout},
    {"frmProductos", ui::ProductosLayout},
    {"frmProveedores", ui::ProveedoresLayout},
};

// The captions that the designs' sizes cut short in the system font (DejaVu Sans 9 pt,
// Debian's default), at scale 1 and 2 alike: "window/control: caption".
const std::set<std::string> kKnownClipped = {
    "frmVentas/Label2: Factura Nº:",
    "frmVentas/Label1: Cliente:",
    "frmVentas/Label3: Forma de pago:",
    "frmVentas/Label4: Cantidad",
    "frmVentas/Label6: Precio unit.",
    "frmProductos/Label7: Código proveedor",
    // Three lines in a button two lines high: the last line's descenders touch the frame.
    "frmProductos/cmdStock: Chequear stock de productos",
    "frmProveedores/Label2: Apellido/Compañía",
};

// Captions that the program sets while it runs, as wide as their labels hold: a date,
// an invoice number of five digits, a price of seven characters as stored (ten, with
// its trailing spaces), a subtotal and a total of nine. One character more no longer
// fits the invoice number or the unit price.
struct RunTimeCaption {
  const char* window;
  const char* control;
  const char* caption;
};

const RunTimeCaption kRunTimeCaptions[] = {
    {"frmVentas", "lblFecha", "28/12/2026"},
    {"frmVentas", "lblNumfactura", "12345"},
    {"frmVentas", "lblUnitario(0)", "1234.50   "},
    {"frmVentas", "lblSubtotal(0)", "123456.75"},
    {"frmVentas", "lblTotal", "1234567.5"},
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
  const QRect needed = label.fontMetrics().boundingRect(room, int(label.alignment()), shown);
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
  const QRect needed = button.fontMetrics().boundingRect(
      room, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, button.text());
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
  const QRect room = edit.style()->subElementRect(QStyle::SE_LineEditContents, &panel, &edit)
                         .marginsRemoved(edit.textMargins());
  const int needed = edit.fontMetrics().height();
  *why = "a line needs " + std::to_string(needed) + " pixels, the box has " + std::to_string(room.height());
  return room.height() >= needed;
}

class TextFitTest : public testing::TestWithParam<WindowCase> {
 protected:
  void SetUp() override {
    window_ = std::make_unique<ui::BuiltWindow>(GetParam().layout());
    window_->show();
  }
  std::string Key(const QWidget& control, const QString& caption) const {
    return std::string(GetParam().window) + "/" + control.objectName().toStdString() + ": " + caption.toStdString();
  }
  std::unique_ptr<ui::BuiltWindow> window_;
};

TEST_P(TextFitTest, CaptionsFitOrAreKnownToBeCutShort) {
  std::set<std::string> clipped;
  std::set<std::string> known_here;
  for (const std::string& known : kKnownClipped) {
    if (known.rfind(std::string(GetParam().window) + "/", 0) == 0) known_here.insert(known);
  }
  std::string why;
  for (ui::QtLabel* label : window_->findChildren<ui::QtLabel*>(Qt::FindDirectChildrenOnly)) {
    if (label->text().isEmpty()) continue;
    if (!LabelFits(*label, label->text(), &why)) {
      clipped.insert(Key(*label, label->text()));
      if (!known_here.contains(Key(*label, label->text()))) ADD_FAILURE() << Key(*label, label->text()) << " " << why;
    }
  }
  for (ui::QtButton* button : window_->findChildren<ui::QtButton*>(Qt::FindDirectChildrenOnly)) {
    if (!ButtonFits(*button, &why)) {
      clipped.insert(Key(*button, button->text()));
      if (!known_here.contains(Key(*button, button->text()))) {
        ADD_FAILURE() << Key(*button, button->text()) << " " << why;
      }
    }
  }
  // A caption listed as cut short that now fits is a change to look at, too.
  EXPECT_EQ(clipped, known_here);
}

TEST_P(TextFitTest, EveryBoxAndComboHoldsALineOfText) {
  std::string why;
  for (ui::QtTextBox* box : window_->findChildren<ui::QtTextBox*>(Qt::FindDirectChildrenOnly)) {
    EXPECT_TRUE(LineFits(*box, &why)) << box->objectName().toStdString() << ": " << why;
  }
  for (ui::QtComboBox* combo : window_->findChildren<ui::QtComboBox*>(Qt::FindDirectChildrenOnly)) {
    ASSERT_NE(combo->lineEdit(), nullptr) << combo->objectName().toStdString();
    EXPECT_TRUE(LineFits(*combo->lineEdit(), &why)) << combo->objectName().toStdString() << ": " << why;
    EXPECT_TRUE(combo->geometry().contains(combo->lineEdit()->geometry().translated(combo->pos())))
        << combo->objectName().toStdString();
  }
}

TEST_P(TextFitTest, EveryControlLiesInsideTheClientArea) {
  for (QWidget* control : window_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (control->objectName() == QStringLiteral("lines")) continue;
    EXPECT_TRUE(window_->rect().contains(control->geometry())) << control->objectName().toStdString();
    EXPECT_TRUE(control->isVisible()) << control->objectName().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, TextFitTest, testing::ValuesIn(kWindows),
                         [](const testing::TestParamInfo<WindowCase>& info) { return info.param.window; });

class RunTimeCaptionTest : public testing::TestWithParam<RunTimeCaption> {};

TEST_P(RunTimeCaptionTest, FitsItsLabel) {
  ui::BuiltWindow window(ui::VentasLayout());
  window.show();
  ui::QtLabel& label = window.label(GetParam().control);
  label.SetCaption(GetParam().caption);
  std::string why;
  EXPECT_TRUE(LabelFits(label, label.text(), &why)) << GetParam().caption << " " << why;
}

INSTANTIATE_TEST_SUITE_P(Ventas, RunTimeCaptionTest, testing::ValuesIn(kRunTimeCaptions),
                         [](const testing::TestParamInfo<RunTimeCaption>& info) {
                           std::string name = info.param.control;
                           std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                           return name;
                         });

}  // namespace
