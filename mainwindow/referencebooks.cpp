#include "referencebooks.h"

#include "books/frm_hdbk.h"
#include "books/frm_treehb.h"
#include "core/imagelist.h"
#include "core/paths.h"
#include "core/reporterrors.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QWidget>
#include <algorithm>

namespace {

const FlatBook& flatBook(const char* item) {
    const auto& books = flatBooks();
    return *std::find_if(books.begin(), books.end(),
                         [item](const FlatBook& b) { return qstrcmp(b.item, item) == 0; });
}

const TreeBook& treeBook(const char* item) {
    const auto& books = treeBooks();
    return *std::find_if(books.begin(), books.end(),
                         [item](const TreeBook& b) { return qstrcmp(b.item, item) == 0; });
}

// Opens a flat book in browsing mode; its result means nothing there.
void showFlatBook(const char* item) {
    if (!frmHdBk || !data::DM) return;
    const FlatBook& book = flatBook(item);
    frmHdBk->ShowHdBk(&(data::DM->*book.table), book.fieldNames, book.captions, book.title, book.keyField);
}

} // namespace

const std::vector<FlatBook>& flatBooks() {
    static const std::vector<FlatBook> books = {
        {"miSelf",
         &data::TDM::tbSelf,
         QStringLiteral("Справочник: <Свои реквизиты>"),
         {"Nm", "Tel", "Eml", "WWW", "Adr", "INN", "OGRN"},
         {"Наим./ФИО", "Тел.", "EMail", "WWW", "Адрес", "ИНН", "ОГРН"},
         QStringLiteral("ClntID")},
        {"miClnt",
         &data::TDM::tbClnt,
         QStringLiteral("Справочник: <Клиенты>"),
         {"Nm", "Tel", "Eml", "Adr", "AddDate", "INN", "OGRN"},
         {"Наим./ФИО", "Тел.", "EMail", "Адрес", "Дата добавления", "ИНН", "ОГРН"},
         QStringLiteral("ClntID")},
        {"miDvcTp",
         &data::TDM::tbDvcTp,
         QStringLiteral("Справочник: <Тип изделия>"),
         {"DvcTpNm"},
         {"Наименование"},
         QStringLiteral("DvcTpID")},
        {"miBrnd",
         &data::TDM::tbBrnd,
         QStringLiteral("Справочник: <Изготовитель>"),
         {"BrndNm"},
         {"Наименование"},
         QStringLiteral("BrndID")},
        {"miSrvTp",
         &data::TDM::tbServTp,
         QStringLiteral("Справочник: <Услуги>"),
         {"Nm", "Code", "Loss"},
         {"Услуга", "Код", "Потери"},
         QStringLiteral("ServTpID")},
        {"miUnt",
         &data::TDM::tbUnt,
         QStringLiteral("Справочник: <Ед. изм.>"),
         {"UntNm"},
         {"Наименование"},
         QStringLiteral("UntID")},
    };
    return books;
}

const std::vector<TreeBook>& treeBooks() {
    static const std::vector<TreeBook> books = {
        {"miMat",
         QStringLiteral("TMC"),
         &data::TDM::tbTMC,
         QStringLiteral("Справочник: <ТМЦ>"),
         {"TMCArt", "TMCNm", "Dsc", "luUnt", "Ratio"},
         {"Артикул", "Наименование", "Примечания", "Ед. изм.", "Коэффициент"},
         QStringLiteral("TMCID"),
         QStringLiteral("UpID"),
         QStringLiteral("TMCNm"),
         QStringLiteral("IsFld"),
         QStringLiteral("ClsID"),
         &MatImgDir,
         1},
        {"miWrk",
         QStringLiteral("Wrk"),
         &data::TDM::tbWrk,
         QStringLiteral("Справочник: <Работы>"),
         {"WrkArt", "WrkNm", "WrkPrc"},
         {"Артикул", "Наименование", "Цена"},
         QStringLiteral("WrkID"),
         QStringLiteral("UpID"),
         QStringLiteral("WrkNm"),
         QStringLiteral("IsFld"),
         QString(),
         &WrkImgDir,
         1},
    };
    return books;
}

int showTreeBook(const TreeBook& book, int preselect) {
    if (!frmTreeHB || !data::DM) return preselect < 0 ? -1 : 0;
    return frmTreeHB->ShowTreeHB(data::DM->DB, book.tableName, book.keyField, book.parentField,
                                 book.nameField, book.folderField, data::DM->*book.dataSet, book.fieldNames,
                                 book.captions, preselect, book.title, book.editable, *book.pictureFolder,
                                 book.classField);
}

TReferenceBooks::TReferenceBooks(QWidget* mainWindow) : QObject(mainWindow) {
    setObjectName(QStringLiteral("referenceBooks"));
    pmHB = new QMenu(mainWindow);
    pmHB->setObjectName(QStringLiteral("pmHB"));
    miSelf = addItem("miSelf", QStringLiteral("Свои реквизиты..."), &TReferenceBooks::miSelfClick);
    miClnt = addItem("miClnt", QStringLiteral("Клиенты..."), &TReferenceBooks::miClntClick);
    miSpr1 = addSeparator("miSpr1");
    miDvcTp = addItem("miDvcTp", QStringLiteral("Типы изделий..."), &TReferenceBooks::miDvcTpClick);
    miBrnd = addItem("miBrnd", QStringLiteral("Изготовитель..."), &TReferenceBooks::miBrndClick);
    miSrvTp = addItem("miSrvTp", QStringLiteral("Услуги..."), &TReferenceBooks::miSrvTpClick);
    miSpr2 = addSeparator("miSpr2");
    miUnt = addItem("miUnt", QStringLiteral("Ед. изм. ..."), &TReferenceBooks::miUntClick);
    miMat = addItem("miMat", QStringLiteral("Материалы..."), &TReferenceBooks::miMatClick);
    miWrk = addItem("miWrk", QStringLiteral("Работы..."), &TReferenceBooks::miWrkClick);
}

QAction* TReferenceBooks::addItem(const char* name, const QString& caption,
                                  void (TReferenceBooks::*handler)()) {
    QAction* item = pmHB->addAction(ImgLstIcon(1), caption);
    item->setObjectName(QString::fromLatin1(name));
    connect(item, &QAction::triggered, this,
            [this, handler] { core::reportErrors([this, handler] { (this->*handler)(); }); });
    return item;
}

QAction* TReferenceBooks::addSeparator(const char* name) {
    QAction* separator = pmHB->addSeparator();
    separator->setObjectName(QString::fromLatin1(name));
    return separator;
}

void TReferenceBooks::tbHBClick() {
    pmHB->popup(QCursor::pos());
}

void TReferenceBooks::miSelfClick() {
    showFlatBook("miSelf");
}

void TReferenceBooks::miClntClick() {
    showFlatBook("miClnt");
}

void TReferenceBooks::miDvcTpClick() {
    showFlatBook("miDvcTp");
}

void TReferenceBooks::miBrndClick() {
    showFlatBook("miBrnd");
}

void TReferenceBooks::miSrvTpClick() {
    showFlatBook("miSrvTp");
}

void TReferenceBooks::miUntClick() {
    showFlatBook("miUnt");
}

void TReferenceBooks::miMatClick() {
    showTreeBook(treeBook("miMat"), -1);
}

void TReferenceBooks::miWrkClick() {
    showTreeBook(treeBook("miWrk"), -1);
}
