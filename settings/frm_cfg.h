#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
namespace core {
class Dialogs;
} // namespace core
namespace controls {
class TDBEdit;
} // namespace controls
namespace data {
class TDM;
}

namespace settings {

// The settings window: the next receipt number (the counter of the Cfg row, edited in place), the
// format of a new receipt number and the number of digits its counter is padded to, and below them the
// number the next order will get with what is typed (numbers that orders carry already are passed
// over). It has no OK or Cancel: however it is closed (close button, Esc, done()), the settings are
// written back.
class TfrmCfg : public QDialog {
    Q_OBJECT

public:
    // Edits the settings and the receipt counter of the data module.
    // `dialogs`: the dialog service, given to the window and its controls (it outlives the window).
    TfrmCfg(data::TDM& dm, const core::Dialogs& dialogs, QWidget* parent = nullptr);

    // Reads the Cfg row afresh and fills the edits.
    void FormShow();
    // Stores the edits' values into the settings and the Cfg row.
    void FormClose();

    void done(int result) override;

    QLabel* lbNextDocN;
    controls::TDBEdit* edNextDocN;
    QLabel* lbDocNFmt;
    QLineEdit* edDocNFmt;
    QLabel* lbDocNCharCnt;
    QLineEdit* edDocNCharCnt;
    // The number the next order will get.
    QLabel* lbNextNumber;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Says which number will be drawn next with the values typed now.
    void showNextNumber();
    data::TDM& m_dm;
};

} // namespace settings
