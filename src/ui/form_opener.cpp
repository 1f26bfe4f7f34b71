#include "ui/form_opener.h"

#include <QDir>

#include "storage/today.h"
#include "ui/bring_to_front.h"
#include "ui/qt_printer.h"

namespace ui {

FormOpener::FormOpener(store::Store& data, controls::MessageBox& messages)
    : FormOpener(data, messages,
                 FacturasPlace{&storage::RealFileSystem(), QDir::toNativeSeparators(QDir::currentPath()).toStdString(),
                               [] { return storage::TodayText(); }, nullptr,
                               [](QWidget* window) -> std::unique_ptr<controls::Printer> {
                                 return std::make_unique<QtPrinter>(window);
                               }}) {}

FormOpener::FormOpener(store::Store& data, controls::MessageBox& messages, FacturasPlace place)
    : data_(data), messages_(messages), place_(std::move(place)) {
  if (!place_.reminders) place_.reminders = &reminders_;
}

FormOpener::~FormOpener() {
  delete clientes_.data();
  delete productos_.data();
  delete proveedores_.data();
  delete facturas_.data();
}

void FormOpener::ShowClientes() { Show(clientes_, [&] { return NewClientesForm(data_, messages_); }); }
void FormOpener::ShowProductos() { Show(productos_, [&] { return NewProductosForm(data_, messages_); }); }
void FormOpener::ShowProveedores() { Show(proveedores_, [&] { return NewProveedoresForm(data_, messages_); }); }
void FormOpener::ShowFacturas() { Show(facturas_, [&] { return new FacturasForm(data_, messages_, place_); }); }

template <typename Form, typename Make>
void FormOpener::Show(QPointer<Form>& window, Make make) {
  if (window) {
    // Contents as they are; only brought back from the task bar and to the front.
    BringToFront(*window);
    return;
  }
  window = make();
  // Its load runs before it shows, as the window opens with its list in place.
  window->Load();
  window->show();
  BringToFront(*window);
}

QWidget* FormOpener::AnyOpen() const {
  for (QWidget* window : std::initializer_list<QWidget*>{clientes_.data(), productos_.data(), proveedores_.data(),
                                                         facturas_.data()}) {
    if (window && window->isVisible()) return window;
  }
  return nullptr;
}

}  // namespace ui
