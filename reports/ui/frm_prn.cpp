/*
 * The print dialog: a list of seven reports, a panel of conditions, and a preview button. The
 * chosen report decides which conditions show (rgRptClick) and whether the period is checked
 * (periodReady); btPreviewClick then runs the matching TRDM call. The constructor gives TRDM a
 * provider that reads the conditions from the controls when TRDM asks, and a hook that shows
 * prepared pages in a preview owned by this dialog. FormCreate sets the starting period and the
 * first layout of the panel.
 */
#include "reports/ui/frm_prn.h"

#include "controls/orveldateedit.h"
#include "core/dialogs.h"
#include "core/windowdialogs.h"
#include "reports/printmode.h"
#include "reports/ui/reportpreview.h"

#include <QButtonGroup>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Sets the object name and returns the widget, so one expression can create, name and store it.
template <typename T> T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

namespace reports {

TfrmPrn::TfrmPrn(reports::TRDM& rdm, const core::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_rdm(rdm), m_dialogs(dialogs) {
    core::giveDialogs(*this, dialogs);
    setObjectName(QStringLiteral("frmPrn"));
    setWindowTitle(QStringLiteral("Печать"));
    // A fixed frame with only the close icon.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildControls();
    // The dialog takes its layout's size hint and cannot be resized; its size follows the layout
    // when groups are shown or hidden.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Both callbacks capture this, so TRDM must not call them once the dialog is gone.
    m_rdm.setConditionsProvider([this] { return conditions(); });
    m_rdm.setShowHook([this](const reports::engine::PreparedReport& pages) {
        reports::printing::previewReport(pages, m_dialogs, this);
    });
    // Runs after buildControls, because it sets the date edits and the report list.
    FormCreate();
}

void TfrmPrn::buildControls() {
    rgRpt = named(new QGroupBox(this), "rgRpt");
    rgRptItems = new QButtonGroup(this);
    auto* listLayout = new QVBoxLayout(rgRpt);
    const char* const items[] = {"Квитанция БО-10ДМ",
                                 "Журнал учета ТМЦ",
                                 "Клиенты в справочнике",
                                 "Касса",
                                 "Наряд-заказ",
                                 "Выгрузка данных квитанций в CSV файл",
                                 "Выгрузка сумм по работам и материалам в CSV файл"};
    // Button ids 0 to 6 follow the list order; rgRptClick, periodReady and btPreviewClick all
    // switch on these ids.
    int id = 0;
    for (const char* text : items) {
        auto* item = new QRadioButton(QString::fromUtf8(text), rgRpt);
        item->setObjectName(QStringLiteral("rgRptItem%1").arg(id));
        rgRptItems->addButton(item, id++);
        listLayout->addWidget(item);
    }
    listLayout->addStretch();
    // Checking item 0 means checkedId is not -1 when the dialog first opens.
    rgRptItems->button(0)->setChecked(true);
    // idClicked comes only from clicks, not from setChecked, which is why setRgRptItemIndex calls
    // rgRptClick itself.
    connect(rgRptItems, &QButtonGroup::idClicked, this, [this] { rgRptClick(); });

    gpCnd = named(new QGroupBox(QStringLiteral("Условия отчета"), this), "gpCnd");
    gbPrd = named(new QGroupBox(QStringLiteral(" Период "), gpCnd), "gbPrd");
    deFDt = named(new controls::TOrvelDateEdit(gbPrd), "deFDt");
    lbPrd = named(new QLabel(QStringLiteral("----"), gbPrd), "lbPrd");
    QFont bold = lbPrd->font();
    bold.setBold(true);
    lbPrd->setFont(bold);
    deLDt = named(new controls::TOrvelDateEdit(gbPrd), "deLDt");
    auto* periodLayout = new QHBoxLayout(gbPrd);
    periodLayout->addWidget(deFDt);
    periodLayout->addWidget(lbPrd);
    periodLayout->addWidget(deLDt);

    // Pages go in order: tsTMCJrn for the material class, then tsOrd for the print mode.
    PageControl1 = named(new QStackedWidget(gpCnd), "PageControl1");
    tsTMCJrn = named(new QWidget(PageControl1), "tsTMCJrn");
    rbRpt2_M = named(new QRadioButton(QStringLiteral("Металлы"), tsTMCJrn), "rbRpt2_M");
    rbRpt2_S = named(new QRadioButton(QStringLiteral("Камни"), tsTMCJrn), "rbRpt2_S");
    rbRpt2_P = named(new QRadioButton(QStringLiteral("Изделия"), tsTMCJrn), "rbRpt2_P");
    rbRpt2_M->setChecked(true);
    auto* classLayout = new QVBoxLayout(tsTMCJrn);
    for (QRadioButton* b : {rbRpt2_M, rbRpt2_S, rbRpt2_P})
        classLayout->addWidget(b);
    classLayout->addStretch();
    tsOrd = named(new QWidget(PageControl1), "tsOrd");
    rbRpt1_OnBlank = named(new QRadioButton(QStringLiteral("На бланке"), tsOrd), "rbRpt1_OnBlank");
    rbRpt1_Blank = named(new QRadioButton(QStringLiteral("Только бланк (образец для типографии)"), tsOrd),
                         "rbRpt1_Blank");
    rbRpt1_All = named(new QRadioButton(QStringLiteral("Бланк и содержание"), tsOrd), "rbRpt1_All");
    rbRpt1_OnBlank->setChecked(true);
    auto* modeLayout = new QVBoxLayout(tsOrd);
    for (QRadioButton* b : {rbRpt1_OnBlank, rbRpt1_Blank, rbRpt1_All})
        modeLayout->addWidget(b);
    modeLayout->addStretch();
    PageControl1->addWidget(tsTMCJrn);
    PageControl1->addWidget(tsOrd);

    auto* conditionsLayout = new QVBoxLayout(gpCnd);
    conditionsLayout->addWidget(gbPrd);
    conditionsLayout->addWidget(PageControl1);
    conditionsLayout->addStretch();

    auto* bottom = named(new QWidget(this), "pnlBottom");
    btPreview = named(new QPushButton(QStringLiteral("Просмотр"), bottom), "btPreview");
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addStretch();
    bottomLayout->addWidget(btPreview);
    connect(btPreview, &QPushButton::clicked, this, [this] { btPreviewClick(); });

    auto* top = new QHBoxLayout;
    top->addWidget(rgRpt);
    top->addWidget(gpCnd, 1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(bottom);
}

int TfrmPrn::rgRptItemIndex() const {
    // checkedId is -1 when no button is checked, which falls to the default branches.
    return rgRptItems->checkedId();
}

// An index with no button unchecks every item, leaving checkedId at -1, so rgRptClick then changes
// nothing.
void TfrmPrn::setRgRptItemIndex(int index) {
    if (QAbstractButton* item = rgRptItems->button(index)) {
        item->setChecked(true);
    } else if (QAbstractButton* checked = rgRptItems->checkedButton()) {
        // An exclusive group keeps one button checked; letting go for a moment clears it.
        rgRptItems->setExclusive(false);
        checked->setChecked(false);
        rgRptItems->setExclusive(true);
    }
    rgRptClick();
}

void TfrmPrn::FormCreate() {
    const reports::ReportConditions start = reports::DefaultReportConditions(QDate::currentDate());
    deLDt->setDate(start.lastDay);
    deFDt->setDate(start.firstDay);
    rgRptClick();
}

void TfrmPrn::rgRptClick() {
    // 0, the receipt, shows the print modes without a period; 1 shows the period and the material
    // classes; 2 and 4 hide the whole conditions group; 3, 5 and 6 show only the period.
    switch (rgRptItemIndex()) {
    case 0:
        gpCnd->setVisible(true);
        gbPrd->setVisible(false);
        PageControl1->setVisible(true);
        PageControl1->setCurrentWidget(tsOrd);
        break;
    case 1:
        gpCnd->setVisible(true);
        gbPrd->setVisible(true);
        PageControl1->setVisible(true);
        PageControl1->setCurrentWidget(tsTMCJrn);
        break;
    case 2:
    case 4:
        gpCnd->setVisible(false);
        PageControl1->setVisible(true);
        break;
    case 3:
    case 5:
    case 6:
        gpCnd->setVisible(true);
        gbPrd->setVisible(true);
        PageControl1->setVisible(false);
        break;
    default:
        break;
    }
}

bool TfrmPrn::periodReady() {
    const int index = rgRptItemIndex();
    // Only reports 1, 3, 5 and 6 use the period, so every other report passes.
    if (index != 1 && index != 3 && index != 5 && index != 6) return true;
    // A date edit that has just refused its text has told the user already.
    if (deFDt->isFlashing() || deLDt->isFlashing()) return false;
    // An empty message means the period is accepted; any other text is shown as a warning and
    // blocks the run.
    const QString refusal = controls::PeriodMessage(*deFDt, *deLDt);
    if (refusal.isEmpty()) return true;
    m_dialogs.warning(refusal);
    return false;
}

void TfrmPrn::btPreviewClick() {
    // A report runs only on a period of two days in order.
    if (!periodReady()) return;
    // An error ends the run with one message; the dialog stays open.
    core::reportErrors(this, [this] {
        // The same ids as the list: 0 to 4 open a report, while 5 and 6 write the CSV exports.
        switch (rgRptItemIndex()) {
        case 0:
            m_rdm.PrintRpt1();
            break;
        case 1:
            m_rdm.PrintRpt2();
            break;
        case 2:
            m_rdm.PrintRpt3();
            break;
        case 3:
            m_rdm.PrintRpt4();
            break;
        case 4:
            m_rdm.PrintRpt5();
            break;
        case 5:
            m_rdm.ExportRpt6();
            break;
        case 6:
            m_rdm.ExportRpt7();
            break;
        default:
            break;
        }
    });
}

// Reads every control whatever report is chosen; the class is Article when neither Metals nor
// Stones is checked.
reports::ReportConditions TfrmPrn::conditions() const {
    reports::ReportConditions c;
    c.firstDay = deFDt->date();
    c.lastDay = deLDt->date();
    c.materialClass = rbRpt2_M->isChecked()   ? rules::MaterialClassId::Metal
                      : rbRpt2_S->isChecked() ? rules::MaterialClassId::Stone
                                              : rules::MaterialClassId::Article;
    c.printMode = reports::PrintModeOf(rbRpt1_OnBlank->isChecked(), rbRpt1_Blank->isChecked());
    return c;
}

} // namespace reports
