#pragma once

#include "reports/rdm.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QWidget;
namespace core {
class Dialogs;
} // namespace core
namespace controls {
class TOrvelDateEdit;
} // namespace controls

namespace reports {

// The print dialog "Печать": the list of reports and exports, the conditions of the chosen one and the
// button that runs it through the report data module. Supplies the module's conditions from its
// controls. Lives for the whole run; the period the user entered stays until the program ends.
class TfrmPrn : public QDialog {
    Q_OBJECT
public:
    // `dialogs`: the dialog service, given to the window and its controls and handed to the preview (it
    // outlives the window).
    TfrmPrn(reports::TRDM& rdm, const core::Dialogs& dialogs, QWidget* parent = nullptr);

    // The report list; its index is what the dialog dispatches on (-1: nothing selected).
    QGroupBox* rgRpt;
    QButtonGroup* rgRptItems;
    int rgRptItemIndex() const;
    void setRgRptItemIndex(int index);

    QGroupBox* gpCnd;
    QGroupBox* gbPrd;
    controls::TOrvelDateEdit* deFDt;
    QLabel* lbPrd;
    controls::TOrvelDateEdit* deLDt;
    QStackedWidget* PageControl1;
    QWidget* tsTMCJrn;
    QWidget* tsOrd;
    QRadioButton* rbRpt2_M;
    QRadioButton* rbRpt2_S;
    QRadioButton* rbRpt2_P;
    QRadioButton* rbRpt1_OnBlank;
    QRadioButton* rbRpt1_Blank;
    QRadioButton* rbRpt1_All;
    QPushButton* btPreview;

    void FormCreate();
    void rgRptClick();
    void btPreviewClick();

    // The conditions as the controls show them now.
    reports::ReportConditions conditions() const;

private:
    void buildControls();
    // Whether the chosen report's period (when it has one) is two dates in order; else says what is wrong.
    bool periodReady();

    reports::TRDM& m_rdm;
    const core::Dialogs& m_dialogs;
};

} // namespace reports
