#include "application.h"

#include "app/dialogs.h"
#include "data/dberror.h"

#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // Arial-sized text: the windows and grids are laid out for it.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(9);
    setFont(font);
    auto* qtTranslator = new QTranslator(this);
    if (qtTranslator->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtTranslator);
}

void TApplication::showException(const std::exception& e) {
    if (const auto* db = dynamic_cast<const data::DbError*>(&e))
        ui::Dialogs::error(db->message());
    else
        ui::Dialogs::error(QString::fromUtf8(e.what()));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const data::AbortError&) {
        return false;
    } catch (const std::exception& e) {
        showException(e);
        return false;
    }
}
