#pragma once

#include <QApplication>

// The application object: Russian locale and translations, and the default handling of errors that
// escape an event handler (a silent abort is dropped; any other error is shown in a message box).
namespace core {
class Dialogs;
}

class TApplication : public QApplication {
    Q_OBJECT
public:
    // `dialogs` shows the errors that escape an event handler (it outlives the application object).
    TApplication(int& argc, char** argv, const core::Dialogs& dialogs);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    const core::Dialogs& m_dialogs;
};
