/*
 * Both functions share one collator, built on first use, so all keys compare by the same rules.
 */
#include "ui/spanish_collation.h"

#include <QLocale>

namespace ui {

const QCollator& SpanishCollator() {
  static const QCollator collator(QLocale(QLocale::Spanish, QLocale::Spain));
  return collator;
}

QCollatorSortKey SpanishSortKey(const QString& text) { return SpanishCollator().sortKey(text); }

}  // namespace ui
