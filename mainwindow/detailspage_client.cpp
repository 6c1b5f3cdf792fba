// The customer of the order on the details page: the three lookup edits, taking a customer from the
// customer book and adding the typed one to it.
#include "detailspage.h"

#include "books/frm_hdbk.h"
#include "controls/orveldblookupedit.h"
#include "core/dialogs.h"
#include "core/reporterrors.h"
#include "db/nz.h"
#include "referencebooks.h"

#include <QGroupBox>
#include <QScopedValueRollback>

void TDetailsPage::SetClientEditEvents(bool attached) {
    m_clientEditSubscriptions.clear();
    if (!attached) return;
    for (TOrvelDBLookupEdit* edit : {dbleClntNm, dbleClntAdr, dbleClntTel})
        m_clientEditSubscriptions.push_back(
            edit->OnChangedText.subscribe([this](TOrvelCustomDBLookupEdit* sender) {
                core::reportErrors([this, sender] { dbleClntChange(sender); });
            }));
}

// A customer chosen in one field fills the fields still empty with the same customer's name, address or
// phone; fields that hold text are left alone.
void TDetailsPage::dbleClntChange(QObject* sender) {
    const auto* chosen = qobject_cast<const TOrvelDBLookupEdit*>(sender);
    // The fields filled here announce their change too, and must not fill the others in turn.
    if (m_fillingClient || !chosen || chosen->text().isEmpty()) return;
    const QScopedValueRollback<bool> filling(m_fillingClient, true);
    for (TOrvelDBLookupEdit* other : gbClnt->findChildren<TOrvelDBLookupEdit*>()) {
        if (other == chosen || !other->text().isEmpty()) continue;
        other->setKeyValue(chosen->keyValue());
    }
}

void TDetailsPage::locateShownCustomer() {
    data::Dataset& clnt = m_dm.books.tbClnt;
    const QString name = dbleClntNm->text();
    if (name.isEmpty() || !clnt.isActive()) return;
    const data::Field& nm = clnt.field(QStringLiteral("Nm"));
    const data::Field& adr = clnt.field(QStringLiteral("Adr"));
    const data::Field& tel = clnt.field(QStringLiteral("Tel"));
    // The row with the same name, address and phone; else the first of the same name.
    int sameName = -1;
    for (int i = 0; i < clnt.recordCount(); ++i) {
        if (data::NzStr(clnt.valueAt(i, nm)) != name) continue;
        if (data::NzStr(clnt.valueAt(i, adr)) == dbleClntAdr->text() &&
            data::NzStr(clnt.valueAt(i, tel)) == dbleClntTel->text()) {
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
    const qint32 key = data::NzInt(chosen);
    if (key == 0) return;
    const bool typed =
        !dbleClntNm->text().isEmpty() || !dbleClntAdr->text().isEmpty() || !dbleClntTel->text().isEmpty();
    if (typed && !ui::Dialogs::confirm(
                     QStringLiteral("Заменить уже введенные данные о клиенте данными из справочника ?")))
        return;
    data::Dataset& clnt = dm.books.tbClnt;
    clnt.locate(QStringLiteral("ClntID"), key);
    dm.orderList.changeCurrentOrder();
    // The texts reach the order when it is saved; the edits keep the keys they had.
    SetClientEditEvents(false);
    dbleClntNm->setText(data::NzStr(clnt.field(QStringLiteral("Nm")).value()));
    dbleClntAdr->setText(data::NzStr(clnt.field(QStringLiteral("Adr")).value()));
    dbleClntTel->setText(data::NzStr(clnt.field(QStringLiteral("Tel")).value()));
    SetClientEditEvents(true);
}

void TDetailsPage::btClntToHBClick() {
    core::reportErrors([this] {
        m_dm.books.addClient(dbleClntNm->text(), dbleClntAdr->text(), dbleClntTel->text());
        ui::Dialogs::information(QStringLiteral("Добавлено в справочник."));
    });
}
