/*
 * Describes the program's reference books in two static lists, one for the flat window and one for
 * the tree window, and builds the main window's menu that opens them. Each menu handler passes a
 * BookId to showFlatBook or showTreeBook. Those look the entry up with bookOf, use the entry's
 * member pointer to pick the table out of the data module's books area, and hand the table and its
 * description to the matching window. Menu handlers run inside core::reportErrors, so an error is
 * shown against the menu.
 */
#include "referencebooks.h"

#include "books/frm_hdbk.h"
#include "books/frm_treehb.h"
#include "core/imagelist.h"
#include "core/windowdialogs.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QWidget>
#include <algorithm>

namespace {

// Linear search that returns the first book with the matching id; the id is expected to be one the
// list holds.
template <class Book> const Book& bookOf(const std::vector<Book>& books, mainwindow::BookId id) {
    return *std::find_if(books.begin(), books.end(), [id](const Book& b) { return b.id == id; });
}

} // namespace

namespace mainwindow {

const std::vector<FlatBook>& flatBooks() {
    // A function-local static that is built on the first call and shared after that; within each
    // book, field names and captions pair up by position.
    static const std::vector<FlatBook> books = {
        {BookId::Self,
         &data::ReferenceBooksArea::tbSelf,
         QStringLiteral("Справочник: <Свои реквизиты>"),
         {"Nm", "Tel", "Eml", "WWW", "Adr", "INN", "OGRN"},
         {"Наим./ФИО", "Тел.", "EMail", "WWW", "Адрес", "ИНН", "ОГРН"},
         QStringLiteral("ClntID")},
        {BookId::Clients,
         &data::ReferenceBooksArea::tbClnt,
         QStringLiteral("Справочник: <Клиенты>"),
         {"Nm", "Tel", "Eml", "Adr", "AddDate", "INN", "OGRN"},
         {"Наим./ФИО", "Тел.", "EMail", "Адрес", "Дата добавления", "ИНН", "ОГРН"},
         QStringLiteral("ClntID")},
        {BookId::ItemTypes,
         &data::ReferenceBooksArea::tbDvcTp,
         QStringLiteral("Справочник: <Тип изделия>"),
         {"DvcTpNm"},
         {"Наименование"},
         QStringLiteral("DvcTpID")},
        {BookId::Makers,
         &data::ReferenceBooksArea::tbBrnd,
         QStringLiteral("Справочник: <Изготовитель>"),
         {"BrndNm"},
         {"Наименование"},
         QStringLiteral("BrndID")},
        {BookId::Services,
         &data::ReferenceBooksArea::tbServTp,
         QStringLiteral("Справочник: <Услуги>"),
         {"Nm", "Code", "Loss"},
         {"Услуга", "Код", "Потери"},
         QStringLiteral("ServTpID")},
        {BookId::Units,
         &data::ReferenceBooksArea::tbUnt,
         QStringLiteral("Справочник: <Ед. изм.>"),
         {"UntNm"},
         {"Наименование"},
         QStringLiteral("UntID")},
    };
    return books;
}

const std::vector<TreeBookEntry>& treeBooks() {
    // Built once, from the data module's base tree descriptions, with the title, columns and
    // editing switched on for these two books.
    static const std::vector<TreeBookEntry> entries = [] {
        books::TreeBook materials = data::ReferenceBooksArea::materialsTree();
        materials.title = QStringLiteral("Справочник: <ТМЦ>");
        materials.fieldNames = {"TMCArt", "TMCNm", "Dsc", "luUnt", "Ratio"};
        materials.captions = {"Артикул", "Наименование", "Примечания", "Ед. изм.", "Коэффициент"};
        materials.editable = true;

        books::TreeBook works = data::ReferenceBooksArea::worksTree();
        works.title = QStringLiteral("Справочник: <Работы>");
        works.fieldNames = {"WrkArt", "WrkNm", "WrkPrc"};
        works.captions = {"Артикул", "Наименование", "Цена"};
        works.editable = true;

        // pictureFolder is a pointer to a TDM member, so the folder is read from whichever data
        // module showTreeBook is given.
        return std::vector<TreeBookEntry>{
            {BookId::Materials, &data::ReferenceBooksArea::tbTMC, materials, &data::TDM::MatImgDir},
            {BookId::Works, &data::ReferenceBooksArea::tbWrk, works, &data::TDM::WrkImgDir},
        };
    }();
    return entries;
}

void TReferenceBooks::showFlatBook(BookId id) {
    const FlatBook& book = bookOf(flatBooks(), id);
    // The pointer to member selects this book's table inside m_dm.books.
    m_flatWindow.ShowHdBk(&(m_dm.books.*book.table), book.fieldNames, book.captions, book.title,
                          book.keyField);
}

int TReferenceBooks::showTreeBook(BookId id, int preselect) {
    const TreeBookEntry& entry = bookOf(treeBooks(), id);
    // Works on a copy, so the shared static entry stays unchanged, and the picture folder is read
    // from m_dm on every call, which picks up a folder changed since.
    books::TreeBook book = entry.book;
    book.pictureFolder = m_dm.*entry.pictureFolder;
    return m_treeWindow.ShowTreeHB(m_dm.books.*entry.dataSet, book, preselect);
}

TReferenceBooks::TReferenceBooks(QWidget* mainWindow, data::TDM& dm, books::TfrmHdBk& flatWindow,
                                 books::TfrmTreeHB& treeWindow)
    : QObject(mainWindow), m_dm(dm), m_flatWindow(flatWindow), m_treeWindow(treeWindow) {
    setObjectName(QStringLiteral("referenceBooks"));
    // A QMenu needs a widget parent, so it belongs to the main window rather than to this QObject.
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
    QAction* item = pmHB->addAction(core::ImgLstIcon(1), caption);
    item->setObjectName(QString::fromLatin1(name));
    // Errors from any book are reported with the menu as their widget.
    connect(item, &QAction::triggered, this,
            [this, handler] { core::reportErrors(pmHB, [this, handler] { (this->*handler)(); }); });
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
    showFlatBook(BookId::Self);
}

void TReferenceBooks::miClntClick() {
    showFlatBook(BookId::Clients);
}

void TReferenceBooks::miDvcTpClick() {
    showFlatBook(BookId::ItemTypes);
}

void TReferenceBooks::miBrndClick() {
    showFlatBook(BookId::Makers);
}

void TReferenceBooks::miSrvTpClick() {
    showFlatBook(BookId::Services);
}

void TReferenceBooks::miUntClick() {
    showFlatBook(BookId::Units);
}

// Browsing mode, so the window's result is not used.
void TReferenceBooks::miMatClick() {
    showTreeBook(BookId::Materials, -1);
}

void TReferenceBooks::miWrkClick() {
    showTreeBook(BookId::Works, -1);
}

} // namespace mainwindow
