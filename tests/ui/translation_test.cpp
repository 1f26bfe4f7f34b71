// Qt's own strings in Spanish: the line edits' context menus.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <memory>

#include "ui/spanish_translation.h"

namespace {

// Compares the texts of a line edit's context menu before and after the Spanish translation is
// installed. Each call builds a new menu, because Qt looks the texts up when it creates one; the
// caller owns that menu, hence the unique_ptr.
QStringList ContextMenuTexts() {
  QLineEdit box;
  std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
  QStringList texts;
  for (QAction* action : menu->actions()) texts.append(action->text());
  return texts;
}

TEST(TranslationTest, LineEditMenuSpeaksSpanishWhenTheTranslationIsInstalled) {
  const bool installed =
      QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_es.qm"));
  // Must be read before the install call, which changes the texts for the whole application.
  const QStringList before = ContextMenuTexts();
  EXPECT_EQ(ui::InstallQtSpanishTranslation(*QApplication::instance()), installed);
  const QStringList after = ContextMenuTexts();
  if (!installed) {
    EXPECT_EQ(after, before);
    GTEST_SKIP() << "qtbase_es.qm is not installed here";
  }
  // Matched as a substring, since Qt can append the shortcut to an action's text.
  EXPECT_TRUE(after.filter(QStringLiteral("&Copiar")).size() == 1) << after.join(", ").toStdString();
  EXPECT_TRUE(after.filter(QStringLiteral("&Pegar")).size() == 1) << after.join(", ").toStdString();
  EXPECT_TRUE(before.filter(QStringLiteral("&Copy")).size() == 1) << before.join(", ").toStdString();
}

}  // namespace
