#include "detailspage.h"

#include "linesgrid.h"
#include "sketchimage.h"

#include "controls/dbedit.h"
#include "controls/dbmemo.h"
#include "controls/orveldbdateedit.h"
#include "controls/orveldblookupedit.h"
#include "core/dialogs.h"
#include "core/waitservice.h"
#include "core/windowdialogs.h"
#include "db/nz.h"
#include "db/picturestore.h"
#include "rules/orderdates.h"

#include <QHideEvent>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace mainwindow {

TDetailsPage::TDetailsPage(QTabWidget* pcMain, data::TDM& dm, const core::WaitService& waits,
                           TReferenceBooks& books, QWidget* parent)
    : QWidget(parent), m_pcMain(pcMain), m_dm(dm), m_waits(waits), m_books(books) {
    setObjectName(QStringLiteral("tsDtls"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildHeader();
    buildTabs();
    buildButtons();
    layout->addWidget(scbDtlsInfo);
    layout->addWidget(pnlDtlsPC, 1);
    layout->addWidget(pnlDtlsBtns);
    dbeOutDt->OnAcceptUserDate = [this](controls::TCustomOrvelDateEdit*, QDate& date, bool& accept) {
        acceptIssueDate(date, accept);
    };
    // The data module tells when the works' changes may have changed the sketch.
    m_subscriptions.push_back(
        m_dm.order.sketchChanged.subscribe([this](bool currentLineOnly) { ShowSketch(currentLineOnly); }));
}

TDetailsPage::~TDetailsPage() = default;

std::array<TDetailsPage::ClientEdit, 3> TDetailsPage::clientEdits() const {
    return {{{dbleClntNm, "ClntNm"}, {dbleClntAdr, "ClntAdr"}, {dbleClntTel, "ClntTel"}}};
}

void TDetailsPage::FormCreate() {
    pcDtls->setCurrentWidget(tsDtlsTMC);
}

// Only showing and hiding by the program count: a minimised and restored window keeps its order.
void TDetailsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) core::reportErrors(this, [this] { tsDtlsShow(); });
}

void TDetailsPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) core::reportErrors(this, [this] { tsDtlsHide(); });
}

void TDetailsPage::tsDtlsShow() {
    core::WaitScope wait(m_waits, QStringLiteral("Обработка...."));
    SaveDetailsOnHide = true;
    data::TDM& dm = m_dm;
    dm.order.openOrder();
    // A filter set on a grid of lines belongs to the order it was set on: another order, or a new one,
    // shows all its lines.
    const QVariant order =
        dm.orderList.qrLst.isEmpty() ? QVariant() : dm.orderList.qrLst.field(QStringLiteral("DvcID")).value();
    if (order.isNull() || order != m_linesFilterOrder) {
        dbgTMC->clearGridFilters();
        dbgWrk->clearGridFilters();
    }
    m_linesFilterOrder = order;
    pcDtls->setCurrentWidget(tsDtlsTMC);
    ShowSketch(false);
    SetClientEditEvents(false);
    showClientTexts();
    SetClientEditEvents(true);
    focusFirstField();
}

void TDetailsPage::focusFirstField() {
    if (m_dm.orderList.qrLst.state() == db::DatasetState::Insert) {
        dbleClntNm->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The first field in the page's Tab order that takes the focus.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (isAncestorOf(w) && w->isEnabled() && w->isVisibleTo(this) && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
}

void TDetailsPage::acceptIssueDate(QDate& date, bool& accept) {
    const db::Field& received = m_dm.orderList.qrLst.field(QStringLiteral("Dt"));
    const QString refusal = rules::IssueDateBeforeReceiptMessage(
        received.isNull() ? QDate() : received.asDateTime().date(), date);
    if (refusal.isEmpty()) return;
    core::dialogsOf(this).warning(refusal);
    accept = false;
}

void TDetailsPage::showClientTexts() {
    const std::array<ClientEdit, 3> edits = clientEdits();
    for (size_t i = 0; i < edits.size(); ++i) {
        edits[i].edit->setKeyValue(QVariant());
        const QString stored =
            db::NzStr(m_dm.orderList.qrLst.field(QString::fromLatin1(edits[i].field)).value());
        edits[i].edit->setText(stored);
        m_clientTexts[i] = {stored, edits[i].edit->text()};
    }
}

bool TDetailsPage::clientTextUntouched(size_t i, const QString& stored) const {
    return clientEdits()[i].edit->text() == m_clientTexts[i].shown && stored == m_clientTexts[i].stored;
}

void TDetailsPage::tsDtlsHide() {
    SetClientEditEvents(false);
    imgSkth->clear();
    if (SaveDetailsOnHide) {
        // The page is being left for another one: the customer texts typed here belong to this order.
        m_leaving = true;
        core::reportErrors(this, [this] { btDtlsOKClick(nullptr); });
        m_leaving = false;
    }
    m_dm.order.closeOrder();
    // Next time the page opens on the materials; the money tab reads its entries only once the lines
    // are open.
    pcDtls->setCurrentWidget(tsDtlsTMC);
}

void TDetailsPage::btDtlsOKClick(QObject* sender) {
    SaveDetailsOnHide = true;
    SaveDetails();
    if (sender) emit listRequested();
}

void TDetailsPage::btDtlsCancelClick() {
    SaveDetailsOnHide = false;
    CancelDetails();
    emit listRequested();
}

bool TDetailsPage::clientTextsCurrent() const {
    return m_leaving || (m_pcMain && m_pcMain->currentWidget() == this && isVisible());
}

void TDetailsPage::commitHeaderEdits() {
    dbeDocN->updateRecord();
    dbeDvcNm->updateRecord();
    dbeDocDt->updateRecord();
    dbeOutDt->updateRecord();
    dbmNts->updateRecord();
    dbgTMC->commitOpenEditor();
    dbgWrk->commitOpenEditor();
}

void TDetailsPage::dropHeaderEdits() {
    dbeDocN->reset();
    dbeDvcNm->reset();
    dbeDocDt->reset();
    dbeOutDt->reset();
    dbmNts->reset();
    dbgTMC->discardEditor();
    dbgWrk->discardEditor();
}

void TDetailsPage::SaveDetails() {
    data::TDM& dm = m_dm;
    // Only the texts of the order the page shows: the print command saves from other pages too, where
    // the edits still hold an earlier order's customer.
    if (clientTextsCurrent() && !dm.orderList.qrLst.isEmpty()) {
        commitHeaderEdits();
        const std::array<ClientEdit, 3> edits = clientEdits();
        for (size_t i = 0; i < edits.size(); ++i) {
            const db::Field& f = dm.orderList.qrLst.field(QString::fromLatin1(edits[i].field));
            const QString text = edits[i].edit->text();
            const QString stored = db::NzStr(f.value());
            if (stored == text || clientTextUntouched(i, stored)) continue;
            dm.orderList.setOrderText(f.name(), text);
        }
    }
    dm.order.acceptOrder();
}

void TDetailsPage::CancelDetails() {
    data::TDM& dm = m_dm;
    SetClientEditEvents(false);
    const std::array<ClientEdit, 3> edits = clientEdits();
    for (size_t i = 0; i < edits.size(); ++i) {
        const QString stored =
            db::NzStr(dm.orderList.qrLst.field(QString::fromLatin1(edits[i].field)).value());
        if (stored == edits[i].edit->text() || clientTextUntouched(i, stored)) continue;
        edits[i].edit->setKeyValue(QVariant());
        edits[i].edit->setText(stored);
        m_clientTexts[i] = {stored, edits[i].edit->text()};
    }
    SetClientEditEvents(true);
    dropHeaderEdits();
    // A pending money edit goes when the page closes its entries.
    dm.order.cancelEdits();
}

// ---------------------------------------------------------------- the sketch

void TDetailsPage::ShowSketch(bool CurrentOnly) {
    imgSkth->clear();
    loadSketch(m_dm.order.sketchWork(CurrentOnly));
}

// A sketch that is missing or cannot be read leaves the panel empty, without a word.
void TDetailsPage::loadSketch(const QVariant& work) {
    if (work.isNull()) return;
    try {
        const std::optional<QByteArray> jpeg =
            db::PictureStore::open(m_dm.DB, m_dm.WrkImgDir)->read(work.toLongLong());
        QImage picture;
        if (jpeg && picture.loadFromData(*jpeg)) imgSkth->setPicture(picture);
    } catch (const std::exception&) {
        imgSkth->clear();
    }
}

} // namespace mainwindow
