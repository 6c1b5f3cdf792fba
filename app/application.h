#pragma once

#include <QApplication>

// The application object: Russian locale and translations, and the default handling of errors that
// escape an event handler (a silent abort is dropped; any other error is shown in a message box).
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
