// The customer of the order on the details page: the three lookup edits, taking a customer from the
// customer book and adding the typed one to it.
#include "detailspage.h"

#include "books/frm_hdbk.h"
#include "controls/orveldblookupedit.h"
#include "core/dialogs.h"
#include "core/windowdialogs.h"
#include "db/nz.h"
#include "referencebooks.h"

#include <QGroupBox>
#include <QScopedValueRollback>

namespace mainwindow {

void TDetailsPage::SetClientEditEvents(bool attached) {
    m_clientEditSubscriptions.clear();
    if (!attached) return;
    for (controls::TOrvelDBLookupEdit* edit : {dbleClntNm, dbleClntAdr, dbleClntTel})
        m_clientEditSubscriptions.push_back(
            edit->OnChangedText.subscribe([this](controls::TOrvelCustomDBLookupEdit* sender) {
                core::reportErrors(this, [this, sender] { dbleClntChange(sender); });
            }));
}

// A customer chosen in one field fills the fields still empty with the same customer's name, address or
// phone; fields that hold text are left alone.
void TDetailsPage::dbleClntChange(QObject* sender) {
    const auto* chosen = qobject_cast<const controls::TOrvelDBLookupEdit*>(sender);
    // The fields filled here announce their change too, and must not fill the others in turn.
    if (m_fillingClient || !chosen || chosen->text().isEmpty()) return;
    const QScopedValueRollback<bool> filling(m_fillingClient, true);
    for (controls::TOrvelDBLookupEdit* other : gbClnt->findChildren<controls::TOrvelDBLookupEdit*>()) {
        if (other == chosen || !other->text().isEmpty()) continue;
        other->setKeyValue(chosen->keyValue());
    }
}

void TDetailsPage::locateShownCustomer() {
    db::Dataset& clnt = m_dm.books.tbClnt;
    const QString name = dbleClntNm->text();
    if (name.isEmpty() || !clnt.isActive()) return;
    const db::Field& nm = clnt.field(QStringLiteral("Nm"));
    const db::Field& adr = clnt.field(QStringLiteral("Adr"));
    const db::Field& tel = clnt.field(QStringLiteral("Tel"));
    // The row with the same name, address and phone; else the first of the same name.
    int sameName = -1;
    for (int i = 0; i < clnt.recordCount(); ++i) {
        if (db::NzStr(clnt.valueAt(i, nm)) != name) continue;
        if (db::NzStr(clnt.valueAt(i, adr)) == dbleClntAdr->text() &&
            db::NzStr(clnt.valueAt(i, tel)) == dbleClntTel->text()) {
            clnt.moveTo(i);
            return;
        }
        if (sameName < 0) sameName = i;
    }
    if (sameName >= 0) clnt.moveTo(sameName);
}

void TDetailsPage::btClntFromHBClick() {
    data::TDM& dm = m_dm;
    // The book opens at the order's own customer.
    locateShownCustomer();
    const QVariant chosen = m_books.flatWindow().ShowHdBk(
        &dm.books.tbClnt, {"Nm", "Tel", "Eml", "Adr", "INN", "OGRN"},
        {"Наим./ФИО", "Тел.", "EMail", "Адрес", "ИНН", "ОГРН"}, QStringLiteral("Справочник: <Клиенты>"),
        QStringLiteral("ClntID"), QStringLiteral("ClntID"));
    const qint32 key = db::NzInt(chosen);
    if (key == 0) return;
    const bool typed =
        !dbleClntNm->text().isEmpty() || !dbleClntAdr->text().isEmpty() || !dbleClntTel->text().isEmpty();
    if (typed && !core::dialogsOf(this).confirm(
                     QStringLiteral("Заменить уже введенные данные о клиенте данными из справочника ?")))
        return;
    db::Dataset& clnt = dm.books.tbClnt;
    clnt.locate(QStringLiteral("ClntID"), key);
    dm.orderList.changeCurrentOrder();
    // The texts reach the order when it is saved; the edits keep the keys they had.
    SetClientEditEvents(false);
    dbleClntNm->setText(db::NzStr(clnt.field(QStringLiteral("Nm")).value()));
    dbleClntAdr->setText(db::NzStr(clnt.field(QStringLiteral("Adr")).value()));
    dbleClntTel->setText(db::NzStr(clnt.field(QStringLiteral("Tel")).value()));
    SetClientEditEvents(true);
}

void TDetailsPage::btClntToHBClick() {
    core::reportErrors(this, [this] {
        m_dm.books.addClient(dbleClntNm->text(), dbleClntAdr->text(), dbleClntTel->text());
        core::dialogsOf(this).information(QStringLiteral("Добавлено в справочник."));
    });
}

} // namespace mainwindow
