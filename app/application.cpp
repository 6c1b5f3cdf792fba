/*
 * Sets up the Qt application for Russian (default locale, a fixed font and Qt's own translations)
 * and runs every event dispatch inside core::reportErrors, so an error escaping a handler reaches
 * the given dialogs.
 */
#include "application.h"

#include "core/reporterrors.h"

#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

TApplication::TApplication(int& argc, char** argv, const core::Dialogs& dialogs)
    : QApplication(argc, argv), m_dialogs(dialogs) {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // Arial-sized text: the windows and grids are laid out for it.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(9);
    setFont(font);
    auto* qtTranslator = new QTranslator(this);
    // The translator is installed only when the qtbase catalogue loads from Qt's translations
    // folder; otherwise Qt's built-in texts stay as they are.
    if (qtTranslator->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtTranslator);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    // When the dispatch throws, handled keeps its false and that is what Qt gets back.
    core::reportErrors(m_dialogs, [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
