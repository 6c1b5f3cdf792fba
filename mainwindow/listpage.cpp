/*
 * Builds and runs the order list page: a tool bar with add, edit and delete buttons, a filter bar
 * placed on that tool bar, a line naming the active filters, and a read-only grid over the data
 * module's order list. Every filter check box leads to cbLstFltrChange. It locks the controls of
 * each switched-on filter, refreshes the active filter line and calls ApplyListFilter, which
 * gathers every control into data::OrderListFilters. The text filter's field is picked from a
 * pop-up menu whose action data become m_lbLstFltrTag. An event filter watches the edit, the label
 * and the service box for keys, clicks and presses, and editing leaves the page through the
 * editRequested signal.
 */
#include "listpage.h"

#include "activefilterline.h"
#include "controls/formhelpers.h"
#include "core/windowdialogs.h"

#include "controls/dbgrid.h"
#include "controls/orveldateedit.h"
#include "core/dialogs.h"
#include "core/waitservice.h"
#include "data/dm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Plain text so captions such as "<Клиент>" are shown as written instead of being read as markup.
QLabel* filterLabel(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    return l;
}

// A blank fixed-width widget used as a gap between tool bar items.
void addSpacer(QToolBar* bar, int width) {
    auto* gap = new QWidget(bar);
    gap->setFixedWidth(width);
    bar->addWidget(gap);
}

// The look of a filter control that is switched on: highlighted and bold; off: as usual.
void showSwitchedOn(QWidget* w, bool on, bool colours) {
    // The palette is taken from the parent, not the widget, so switching off puts back the
    // surrounding colours instead of keeping an earlier highlight.
    QFont f = w->font();
    f.setBold(on);
    w->setFont(f);
    // Without colours only the bold font marks the state.
    if (!colours) return;
    QPalette p = w->parentWidget() ? w->parentWidget()->palette() : QPalette();
    if (on) {
        p.setColor(QPalette::Base, p.color(QPalette::Highlight));
        p.setColor(QPalette::Text, p.color(QPalette::HighlightedText));
    }
    w->setPalette(p);
}

} // namespace

namespace mainwindow {

TListPage::TListPage(data::TDM& dm, const core::WaitService& waits, QWidget* parent)
    : QWidget(parent), m_dm(dm), m_waits(waits) {
    setObjectName(QStringLiteral("tsLst"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tlbLst = new QToolBar(this);
    tlbLst->setObjectName(QStringLiteral("tlbLst"));
    tlbLst->setIconSize(QSize(16, 16));
    tbLstAdd = controls::addToolButton(tlbLst, "tbLstAdd", 2, QStringLiteral("Новая строка..."));
    tbLstEdt =
        controls::addToolButton(tlbLst, "tbLstEdt", 3, QStringLiteral("Изменить выделенную строку..."));
    tbLstDel = controls::addToolButton(tlbLst, "tbLstDel", 4, QStringLiteral("Удалить выделенную строку..."));
    controls::onClick(tbLstAdd, [this] { tbLstAddClick(); });
    controls::onClick(tbLstEdt, [this] { tbLstEdtClick(); });
    controls::onClick(tbLstDel, [this] { tbLstDelClick(); });
    addSpacer(tlbLst, 8);
    // The filter bar must exist before it is put on the tool bar and before the active filter line
    // is given it.
    buildListFilterBar();
    tlbLst->addWidget(pnlLstFltr);
    addSpacer(tlbLst, 8);
    layout->addWidget(tlbLst);
    lbLstFltrOn = new TActiveFilterLine(pnlLstFltr, this);
    lbLstFltrOn->setObjectName(QStringLiteral("lbLstFltrOn"));
    layout->addWidget(lbLstFltrOn);

    dbgLst = new controls::TDBGrid(this);
    dbgLst->setObjectName(QStringLiteral("dbgLst"));
    // Orders are not edited in this grid; double click and the edit button emit editRequested
    // instead.
    dbgLst->setReadOnly(true);
    dbgLst->setDataSource(&m_dm.orderList.dsLst);
    dbgLst->setColumns({
        {QStringLiteral("Dt"), QStringLiteral("Принят"), 70},
        {QStringLiteral("ODt"), QStringLiteral("Выдан"), 70},
        {QStringLiteral("N"), QStringLiteral("№"), 70},
        {QStringLiteral("luDvcTp"), QStringLiteral("Тип"), 100},
        {QStringLiteral("luBrnd"), QStringLiteral("Изготовитель"), 100},
        {QStringLiteral("DvcNm"), QStringLiteral("Наименование"), 150},
        {QStringLiteral("luServTp"), QStringLiteral("Услуга"), 120},
        {QStringLiteral("ClntNm"), QStringLiteral("Клиент"), 250},
        {QStringLiteral("ClntTel"), QStringLiteral("Тел."), 110},
        {QStringLiteral("luSts"), QStringLiteral("Статус"), 100},
    });
    // The index counts from zero, so it names the DvcNm column.
    dbgLst->setFillColumn(5);
    connect(dbgLst, &controls::TDBGrid::rowDoubleClicked, this,
            [this] { core::reportErrors(this, [this] { dbgLstDblClick(); }); });
    layout->addWidget(dbgLst);
}

void TListPage::buildListFilterBar() {
    pnlLstFltr = new QWidget(tlbLst);
    pnlLstFltr->setObjectName(QStringLiteral("pnlLstFltr"));
    // The fixed height fits the bar into one tool bar row.
    pnlLstFltr->setFixedHeight(23);
    auto* row = new QHBoxLayout(pnlLstFltr);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    cbLstFltrPrd = new QCheckBox(QStringLiteral("Период:"), pnlLstFltr);
    cbLstFltrPrd->setObjectName(QStringLiteral("cbLstFltrPrd"));
    cbLstFltrPrd->setFixedWidth(65);
    deLstFltrPrdFDt = new controls::TOrvelDateEdit(pnlLstFltr);
    deLstFltrPrdFDt->setObjectName(QStringLiteral("deLstFltrPrdFDt"));
    deLstFltrPrdFDt->setFixedWidth(103);
    Label7 = filterLabel(pnlLstFltr, "Label7", QStringLiteral(" - "));
    deLstFltrPrdLDt = new controls::TOrvelDateEdit(pnlLstFltr);
    deLstFltrPrdLDt->setObjectName(QStringLiteral("deLstFltrPrdLDt"));
    deLstFltrPrdLDt->setFixedWidth(103);
    Label6 = filterLabel(pnlLstFltr, "Label6", QStringLiteral(" | "));

    // The box has no text of its own; the clickable label after it names the filter.
    cbLstFltr = new QCheckBox(pnlLstFltr);
    cbLstFltr->setObjectName(QStringLiteral("cbLstFltr"));
    cbLstFltr->setFixedWidth(20);
    // As wide as its text: "Фильтр по <№ квитанции>" is read whole.
    lbLstFltr = filterLabel(pnlLstFltr, "lbLstFltr", QStringLiteral("Фильтр по <Клиент>"));
    lbLstFltr->setCursor(Qt::PointingHandCursor);
    QFont underlined = lbLstFltr->font();
    underlined.setUnderline(true);
    lbLstFltr->setFont(underlined);
    // A QLabel has no click signal, so its mouse release is caught in eventFilter.
    lbLstFltr->installEventFilter(this);
    lbLstFltrSpr = filterLabel(pnlLstFltr, "lbLstFltrSpr", QStringLiteral(": "));
    edLstFltr = new QLineEdit(pnlLstFltr);
    edLstFltr->setObjectName(QStringLiteral("edLstFltr"));
    edLstFltr->setFixedWidth(339);
    edLstFltr->setToolTip(QStringLiteral("<Enter>-вкл. фильтр, <Esc>-откл. фильтр"));
    // Enter and Esc in the edit are seen in eventFilter before the edit gets them.
    edLstFltr->installEventFilter(this);
    Label5 = filterLabel(pnlLstFltr, "Label5", QStringLiteral(" | "));

    cbLstFltrServ = new QCheckBox(QStringLiteral("Фильтр по <Услуга>:"), pnlLstFltr);
    cbLstFltrServ->setObjectName(QStringLiteral("cbLstFltrServ"));
    cbLstFltrServ->setFixedWidth(137);
    lcbLstFltrServ = new QComboBox(pnlLstFltr);
    lcbLstFltrServ->setObjectName(QStringLiteral("lcbLstFltrServ"));
    lcbLstFltrServ->setFixedWidth(222);
    // Watched so the service list is refilled when the box is pressed.
    lcbLstFltrServ->installEventFilter(this);
    fillServiceList();

    for (QWidget* w : std::initializer_list<QWidget*>{cbLstFltrPrd, deLstFltrPrdFDt, Label7, deLstFltrPrdLDt,
                                                      Label6, cbLstFltr, lbLstFltr, lbLstFltrSpr, edLstFltr,
                                                      Label5, cbLstFltrServ, lcbLstFltrServ})
        row->addWidget(w, 0, Qt::AlignVCenter);

    pmLstFltr = new QMenu(this);
    pmLstFltr->setObjectName(QStringLiteral("pmLstFltr"));
    // Each action's data is the tag later stored in m_lbLstFltrTag: 1 client, 2 phone, 3 receipt
    // number.
    auto item = [this](const char* name, int tag, const QString& caption) {
        QAction* a = pmLstFltr->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setData(tag);
        return a;
    };
    miLstFltrClnt = item("miLstFltrClnt", 1, QStringLiteral("Клиент"));
    miLstFltrTel = item("miLstFltrTel", 2, QStringLiteral("Телефон"));
    miLstFltrDocN = item("miLstFltrDocN", 3, QStringLiteral("№ квитанции"));
    connect(pmLstFltr, &QMenu::triggered, this, &TListPage::miLstFltrClick);

    // All three boxes run the same handler, which reapplies every filter, not only the toggled
    // one.
    for (QCheckBox* cb : {cbLstFltrPrd, cbLstFltr, cbLstFltrServ})
        connect(cb, &QCheckBox::toggled, this,
                [this] { core::reportErrors(this, [this] { cbLstFltrChange(); }); });
}

// The services come from the services table each time the list is opened, so new ones show.
void TListPage::fillServiceList() {
    // The chosen key is kept across clear() and sought again after refilling. If that service is
    // gone, findData gives -1 and nothing is chosen.
    const QVariant current = lcbLstFltrServKeyValue();
    lcbLstFltrServ->clear();
    db::Dataset& serv = m_dm.books.tbServTp;
    // A closed services table leaves the box empty, with nothing chosen.
    if (!serv.isActive()) return;
    const db::Field& key = serv.field(QStringLiteral("ServTpID"));
    const db::Field& name = serv.field(QStringLiteral("Nm"));
    for (int i = 0; i < serv.recordCount(); ++i)
        lcbLstFltrServ->addItem(serv.displayTextAt(i, name), serv.valueAt(i, key));
    setLcbLstFltrServKeyValue(current);
}

QVariant TListPage::lcbLstFltrServKeyValue() const {
    // With nothing chosen the result is a null QVariant, not the data of some item.
    return lcbLstFltrServ->currentIndex() < 0 ? QVariant() : lcbLstFltrServ->currentData();
}

void TListPage::setLcbLstFltrServKeyValue(const QVariant& key) {
    // A null key, or a key not in the list (findData's -1), leaves nothing chosen.
    lcbLstFltrServ->setCurrentIndex(key.isNull() ? -1 : lcbLstFltrServ->findData(key));
}

void TListPage::FormCreate() {
    const QDate today = QDate::currentDate();
    deLstFltrPrdLDt->setDate(today);
    deLstFltrPrdFDt->setDate(today.addMonths(-1)); // a day missing in that month becomes its last day
    db::Dataset& serv = m_dm.books.tbServTp;
    // Starts on the services table's current record, or on none when the table is closed or empty.
    setLcbLstFltrServKeyValue(
        serv.isActive() && !serv.isEmpty() ? serv.field(QStringLiteral("ServTpID")).value() : QVariant());
}

void TListPage::ApplyListFilter() {
    // The wait ends with the operation, also when it fails.
    core::WaitScope wait(m_waits, QStringLiteral("Обработка...."));
    data::OrderListFilters filters;
    // The text filter counts only with its box ticked and a tag from 1 to 3. For example, tag 2
    // with the box ticked gives byText true and the Phone field.
    filters.byText = cbLstFltr->isChecked() && m_lbLstFltrTag >= 1 && m_lbLstFltrTag <= 3;
    filters.textField = m_lbLstFltrTag == 2   ? data::OrderListFilters::TextField::Phone
                        : m_lbLstFltrTag == 3 ? data::OrderListFilters::TextField::Number
                                              : data::OrderListFilters::TextField::Client;
    // The values are passed even for filters that are off; the by* flags tell which ones count.
    filters.text = edLstFltr->text();
    filters.byService = cbLstFltrServ->isChecked();
    filters.service = lcbLstFltrServKeyValue();
    filters.byPeriod = cbLstFltrPrd->isChecked();
    filters.from = deLstFltrPrdFDt->date();
    filters.to = deLstFltrPrdLDt->date();
    m_dm.orderList.applyFilters(filters);
}

void TListPage::cbLstFltrChange() {
    const bool textOn = cbLstFltr->isChecked();
    // While the text filter is on, the edit is read-only and the field label is disabled, so the
    // applied filter cannot drift from what is shown.
    edLstFltr->setReadOnly(textOn);
    lbLstFltr->setEnabled(!textOn);
    // The service box is disabled, not read-only, while its filter is on.
    lcbLstFltrServ->setEnabled(!cbLstFltrServ->isChecked());
    // The edit and the date edits get highlight colours; the service box only turns bold.
    showSwitchedOn(edLstFltr, edLstFltr->isReadOnly(), true);
    showSwitchedOn(lcbLstFltrServ, !lcbLstFltrServ->isEnabled(), false);
    const bool periodOn = cbLstFltrPrd->isChecked();
    for (controls::TOrvelDateEdit* de : {deLstFltrPrdFDt, deLstFltrPrdLDt}) {
        de->setReadOnly(periodOn);
        showSwitchedOn(de, periodOn, true);
    }
    // The active filter line is refreshed from the same controls before the list is filtered.
    lbLstFltrOn->setFilters(activeFilters());
    ApplyListFilter();
}

QStringList TListPage::activeFilters() const {
    QStringList on;
    // Dates are written day first, for example 01.02.2024.
    if (cbLstFltrPrd->isChecked())
        on << QStringLiteral("период с %1 по %2")
                  .arg(deLstFltrPrdFDt->date().toString(QStringLiteral("dd.MM.yyyy")),
                       deLstFltrPrdLDt->date().toString(QStringLiteral("dd.MM.yyyy")));
    if (cbLstFltr->isChecked()) {
        // The same tag-to-field mapping as ApplyListFilter, with the client as the fallback name.
        const QString field = m_lbLstFltrTag == 2   ? QStringLiteral("телефон")
                              : m_lbLstFltrTag == 3 ? QStringLiteral("№ квитанции")
                                                    : QStringLiteral("клиент");
        on << QStringLiteral("%1 содержит «%2»").arg(field, edLstFltr->text());
    }
    if (cbLstFltrServ->isChecked()) on << QStringLiteral("услуга «%1»").arg(lcbLstFltrServ->currentText());
    return on;
}

void TListPage::edLstFltrKeyPress(int key) {
    // Enter ticks the text filter's box and Esc clears it, and the resulting toggled signal
    // applies the list. A box already in that state emits nothing, so nothing is reapplied.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        cbLstFltr->setChecked(true);
    else if (key == Qt::Key_Escape)
        cbLstFltr->setChecked(false);
}

void TListPage::lbLstFltrClick() {
    // The menu opens at the mouse, where the label was clicked.
    pmLstFltr->popup(QCursor::pos());
}

void TListPage::miLstFltrClick(QAction* item) {
    // The label is disabled while the text filter is on, so the field can only change while that
    // filter is off; it takes effect when the filter is switched on.
    m_lbLstFltrTag = item->data().toInt();
    lbLstFltr->setText(QStringLiteral("Фильтр по <%1>").arg(item->text()));
}

// Each watched event starts its action only; the event itself is never consumed.
bool TListPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edLstFltr && event->type() == QEvent::KeyPress)
        edLstFltrKeyPress(static_cast<QKeyEvent*>(event)->key()); // the key goes on to the edit
    else if (watched == lbLstFltr && event->type() == QEvent::MouseButtonRelease && lbLstFltr->isEnabled())
        lbLstFltrClick();
    else if (watched == lcbLstFltrServ && event->type() == QEvent::MouseButtonPress)
        fillServiceList();
    // The base class decides what happens to the event, so the edit still receives its keys.
    return QWidget::eventFilter(watched, event);
}

void TListPage::tbLstAddClick() {
    // The new order is then opened for editing, which happens only if the list query has rows.
    m_dm.orderList.addOrder();
    tbLstEdtClick();
}

void TListPage::tbLstEdtClick() {
    // Checks qrLst, the query under the list, rather than the grid's data source.
    if (!m_dm.orderList.qrLst.isEmpty()) emit editRequested();
}

void TListPage::tbLstDelClick() {
    // With no orders there is nothing to delete and no question is asked.
    if (m_dm.orderList.qrLst.isEmpty()) return;
    // The order's material document and lines, work lines and money entries go with it.
    if (core::dialogsOf(this).confirm(
            QStringLiteral("Удалить строку?\nВместе с квитанцией будут удалены её материалы, "
                           "работы и денежные записи.")))
        m_dm.orderList.deleteCurrentOrder();
}

} // namespace mainwindow
