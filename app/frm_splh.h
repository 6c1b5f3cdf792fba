#pragma once

#include <QWidget>

class QLabel;
class QFrame;
class QIcon;

// The small window shown while the program starts: its name, a description and the start-up status.
class TfrmSplh : public QWidget {
    Q_OBJECT
public:
    TfrmSplh();

    QFrame* pnlMain;
    QFrame* pnlLogo;
    QLabel* imLogo;
    QLabel* lbAppNm;
    QLabel* lbAppDesc;
    QFrame* Bevel1;
    QLabel* pnlTxt;

protected:
    void closeEvent(QCloseEvent* event) override;
};

// The splash window while it exists; null before the first ShowSplash and after HideSplash.
extern TfrmSplh* frmSplh;

// Shows the splash (creating it once). An empty appName changes only the status line.
void ShowSplash(const QString& appName, const QString& status, const QString& description, const QIcon* icon);
void HideSplash();
