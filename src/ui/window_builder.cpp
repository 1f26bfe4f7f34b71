/*
 * Turns a window design into Qt widgets and finds them again by name and type. The constructor
 * registers each control in controls_ first, because the tab order and the first focus are
 * resolved through that map. Typed lookups go through Find(), which relies on Control() for the
 * name. The window owns the shared combo lists, and this dictates the order of destruction.
 */
#include "ui/window_builder.h"

#include <QShowEvent>
#include <set>
#include <stdexcept>

#include "ui/twips.h"
#include "ui/window_icons.h"

namespace ui {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

Qt::WindowFlags FlagsFor(BorderKind border) {
  Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint;
  if (border == BorderKind::kFixed) {
    // Without the customize hint Qt would put the maximize button back.
    return flags | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint;
  }
  return flags | Qt::WindowMaximizeButtonHint;
}

}  // namespace

BuiltWindow::BuiltWindow(const WindowDesign& design, QWidget* parent) : QWidget(parent, FlagsFor(design.border)) {
  setObjectName(Q(design.name));
  setWindowTitle(Q(design.caption));
  setWindowIcon(IconFor(design.icon));

  // First child, so that it stands under every control.
  lines_ = new QtLines(this);
  lines_->setObjectName(QStringLiteral("lines"));
  for (const LineSpec& line : design.lines) lines_->AddLineTwips(line.x1, line.y1, line.x2, line.y2);

  for (const ControlSpec& row : design.controls) {
    // Checked before the widget is made: emplace would keep the first entry and leave the second
    // widget on the window with no name to reach it by.
    if (controls_.contains(row.name)) throw std::invalid_argument("control named twice: " + row.name);
    QWidget* control = MakeControl(row);
    control->setObjectName(Q(row.name));
    // A box at 480, 3720 twips, 735 wide and 285 high, lands at 32, 248 pixels, 49 wide and 19
    // high.
    control->setGeometry(TwipsToPixels(row.left), TwipsToPixels(row.top), TwipsToPixels(row.width),
                         TwipsToPixels(row.height));
    if (!row.accessible_name.empty()) control->setAccessibleName(Q(row.accessible_name));
    controls_.emplace(row.name, control);
  }

  SetClientSize(design);
  SetTabOrder(design);

  if (!design.initial_focus.empty()) {
    initial_focus_ = Control(design.initial_focus);
    if (!initial_focus_) throw std::invalid_argument("first focus on a missing control: " + design.initial_focus);
    initial_focus_->setFocus(Qt::OtherFocusReason);
  }
}

// Members are destroyed after this body but before QWidget deletes its children, so leaving the
// children to Qt would end the shared lists first.
BuiltWindow::~BuiltWindow() {
  // The combos go before the shared lists they show.
  const QList<QWidget*> children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  // Only direct children are listed, since each deletes its own descendants; listing those too
  // would delete them twice.
  qDeleteAll(children);
}

QWidget* BuiltWindow::MakeControl(const ControlSpec& row) {
  switch (row.kind) {
    case ControlKind::kLabel: {
      auto* label = new QtLabel(row.caption, this);
      label->setWordWrap(row.word_wrap);
      return label;
    }
    case ControlKind::kTable:
      return new QtTable(row.columns, this);
    case ControlKind::kTextBox:
      return new QtTextBox(row.max_length, this);
    case ControlKind::kListBox:
      return new QtListBox(this);
    case ControlKind::kButton:
      return new QtButton(row.caption, this);
    case ControlKind::kComboBox: {
      auto* combo = new QtComboBox(row.combo_style, this);
      if (!row.shared_list.empty()) {
        // The first combo naming a list finds an empty slot and creates the list; later combos
        // with that name attach to the same one.
        std::unique_ptr<QtSharedComboList>& list = shared_lists_[row.shared_list];
        if (!list) list = std::make_unique<QtSharedComboList>();
        combo->ShowSharedList(*list);
      }
      return combo;
    }
  }
  throw std::invalid_argument("unknown kind of control: " + row.name);
}

void BuiltWindow::SetClientSize(const WindowDesign& design) {
  // A top-level widget's size is its client area; the frame comes on top of it.
  const QSize client(TwipsToPixels(design.client_width), TwipsToPixels(design.client_height));
  // A fixed size sets both minimum and maximum, while resize only gives a starting size that the
  // user can change.
  if (design.border == BorderKind::kFixed) {
    setFixedSize(client);
  } else {
    resize(client);
  }
}

void BuiltWindow::SetTabOrder(const WindowDesign& design) {
  std::set<QWidget*> placed;
  for (const std::string& name : design.tab_order) {
    QWidget* next = Control(name);
    if (!next) throw std::invalid_argument("tab order names a missing control: " + name);
    // The set rejects repeats here and lets the loop below skip controls already placed.
    if (!placed.insert(next).second) throw std::invalid_argument("tab order names a control twice: " + name);
    tab_order_.push_back(next);
  }
  // A control that takes the focus but was left out of the order comes last, in design order.
  for (const ControlSpec& row : design.controls) {
    QWidget* widget = Control(row.name);
    // The focus test comes first so that a widget Tab cannot reach is never placed. With a and b
    // listed and c left out, the order becomes a, b, c.
    if ((widget->focusPolicy() & Qt::TabFocus) && placed.insert(widget).second) tab_order_.push_back(widget);
  }
  // Qt links one pair at a time, so the pairs must run front to back: a to b, then b to c.
  for (size_t i = 1; i < tab_order_.size(); ++i) QWidget::setTabOrder(tab_order_[i - 1], tab_order_[i]);
}

void BuiltWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous events come from the window system, such as a restore after minimizing. Those and
  // later openings leave the focus where the user had it.
  if (!shown_before_ && !event->spontaneous()) {
    shown_before_ = true;
    if (initial_focus_) initial_focus_->setFocus(Qt::OtherFocusReason);
  }
}

QWidget* BuiltWindow::Control(std::string_view name) const {
  const auto found = controls_.find(name);
  return found == controls_.end() ? nullptr : found->second;
}

template <typename Widget>
Widget& BuiltWindow::Find(std::string_view name, const char* kind) const {
  // The cast of a null pointer is null, so a missing name and a wrong type share one error:
  // Button("cmbClientes") on the sales window finds a combo box and throws "frmVentas has no
  // button named cmbClientes".
  auto* found = qobject_cast<Widget*>(Control(name));
  if (!found) {
    throw std::out_of_range(objectName().toStdString() + " has no " + kind + " named " + std::string(name));
  }
  return *found;
}

QtLabel& BuiltWindow::Label(std::string_view name) const { return Find<QtLabel>(name, "label"); }
QtLabel& BuiltWindow::Label(std::string_view array, int index) const { return Label(IndexedName(array, index)); }
QtTextBox& BuiltWindow::TextBox(std::string_view name) const { return Find<QtTextBox>(name, "text box"); }
QtTextBox& BuiltWindow::TextBox(std::string_view array, int index) const { return TextBox(IndexedName(array, index)); }
QtListBox& BuiltWindow::ListBox(std::string_view name) const { return Find<QtListBox>(name, "list box"); }
QtComboBox& BuiltWindow::ComboBox(std::string_view name) const { return Find<QtComboBox>(name, "combo box"); }
QtComboBox& BuiltWindow::ComboBox(std::string_view array, int index) const {
  return ComboBox(IndexedName(array, index));
}
QtButton& BuiltWindow::Button(std::string_view name) const { return Find<QtButton>(name, "button"); }
QtTable& BuiltWindow::Table(std::string_view name) const { return Find<QtTable>(name, "table"); }

QtSharedComboList& BuiltWindow::SharedList(std::string_view name) const {
  const auto found = shared_lists_.find(name);
  // A shared list exists only if some combo box in the design names it.
  if (found == shared_lists_.end()) {
    throw std::out_of_range(objectName().toStdString() + " has no shared list named " + std::string(name));
  }
  return *found->second;
}

}  // namespace ui
