// Qt's own texts (an edit's menu, a message box's buttons) in the language
// the program's own texts are in, from the catalogues Debian installs with
// Qt's translations; English, Qt's own, where none is installed.
#pragma once

#include <QTranslator>
#include <memory>

// Installed in the running application, which reads it until it is
// destroyed; null when no catalogue is there.
std::unique_ptr<QTranslator> InstallQtTranslations();
