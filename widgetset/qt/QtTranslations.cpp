// Qt's catalogue of its own texts for the program's language.
#include "widgetset/qt/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>

#include "rtl/TextLanguages.h"

// Loads Qt's catalogue named after the program's language, qtbase_de for a language named "de",
// and returns the translator to an owner who must keep it, since the application holds only a
// plain pointer.
std::unique_ptr<QTranslator> InstallQtTranslations() {
  const std::string_view language = ProgramTextLanguage().Name;
  const QString catalogue = "qtbase_" + QString::fromLatin1(language.data(), qsizetype(language.size()));
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(catalogue, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return nullptr;
  QCoreApplication::installTranslator(translator.get());
  return translator;
}
