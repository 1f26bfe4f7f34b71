/*
 * Sets one Qt style, by name, for the whole application.
 */
#include "ui/application_style.h"

#include <QApplication>
#include <QStyle>

namespace ui {

void UseApplicationStyle() { QApplication::setStyle(QString::fromLatin1(kApplicationStyle)); }

}  // namespace ui
