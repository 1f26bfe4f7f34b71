#pragma once
// The order of the sorted lists: Spanish collation, so that "alvarez" and "Alvarez"
// stand together, accented letters sit with their base letter and "Ñ" follows "N",
// whatever the code page order of the bytes.

#include <QCollator>
#include <QCollatorSortKey>
#include <QString>

namespace ui {

const QCollator& SpanishCollator();

// A key that compares as the collator compares the texts, computed once per entry so
// that sorting thousands of entries does not collate the same text again and again.
QCollatorSortKey SpanishSortKey(const QString& text);

}  // namespace ui
