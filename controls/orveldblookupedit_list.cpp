// The lookup edit's list and keys: typing, the search after the pause, the list's filter, opening and
// closing the list, taking a row, and the keys and mouse of the text box and the button.
#include "orveldblookupedit.h"

#include "editfordblookup.h"
#include "lookupsearch.h"
#include "popupform.h"
#include "popupgrid.h"

#include "core/windowdialogs.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

namespace {

bool hasCommandModifier(const QKeyEvent* event) {
    return event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

} // namespace

// ---------------------------------------------------------------- typing and searching

namespace controls {

// Each edit restarts the pause: the timer is stopped first, so search runs only once typing stops.
// The hourglass and the list opening happen only when the button is enabled, but OnChangedText
// fires on every edit.
void TOrvelCustomDBLookupEdit::textEdited() {
    m_searchTimer->stop();
    if (buttonEnabled()) {
        m_popup->showHourGlass();
        if (!popupVisible() && m_edit->hasFocus()) openPopup();
        m_searchTimer->start();
    }
    fire(OnChangedText);
}

void TOrvelCustomDBLookupEdit::search() {
    // Stopping the timer here also cancels a pending run when search is called directly; with the
    // list closed nothing is searched.
    m_searchTimer->stop();
    if (!popupVisible()) return;
    const bool wasReadOnly = m_edit->isReadOnly();
    m_edit->setReadOnly(true);
    const controls::lookupsearch::Match match = searchList(m_edit->text());
    const bool found = match.row >= 0;
    const db::Dataset* ds = lookupDataset();
    // Losing focus always closes the list. With the filter feature a miss closes it only when the
    // dataset is missing, inactive or left without rows by the text filter; without the feature
    // any miss closes it.
    if (!m_edit->hasFocus())
        closePopup();
    else if (m_useFilterFeature ? !found && (!ds || !ds->isActive() || ds->isEmpty()) : !found)
        closePopup();
    // Here the key is kept and the text is only struck out as a mark. Otherwise, for example, key
    // "5" survives an exact match on the row whose key is 5 but is forgotten on an exact match on
    // a row keyed 7 or on any partial match.
    if (m_onlyFromListValues) {
        setStrikeOut(!found);
    } else {
        // An exact match keeps the key only when the key is that row's (or there is none): a key must
        // never name another row than the one whose text is shown.
        const db::Field* key = m_ready && found ? ds->findField(m_lookupField) : nullptr;
        const bool keyStays =
            match.exact && (m_keyText == m_emptyValue || (key && key->asString() == m_keyText));
        if (!keyStays) forgetKey();
    }
    m_edit->setReadOnly(wasReadOnly);
    // The grid replaces the hourglass shown while typing.
    m_popup->showGrid();
}

controls::lookupsearch::Match TOrvelCustomDBLookupEdit::searchList(const QString& text) {
    // The text is stored before the ready check so a later installFilter uses it even when no
    // search ran. When not ready the match stays default-constructed.
    m_filterText = text;
    controls::lookupsearch::Match match;
    if (!m_ready) return match;
    core::reportErrors(this, [&] {
        // The filter is set before findText, so the search and the row moved to count only the
        // rows the list shows.
        if (m_useFilterFeature)
            installFilter();
        else
            removeFilter();
        db::Dataset* ds = lookupDataset();
        match = controls::lookupsearch::findText(*ds, *displayField(), text, m_searchOnlyFromBegin);
        if (match.row >= 0) ds->moveTo(match.row);
    });
    return match;
}

// The list shows only the rows that hold the typed text, among those the table's control filter (a
// grid's, when one was set) lets through; the table's own filter stays as it is.
void TOrvelCustomDBLookupEdit::installFilter() {
    // The saved filter belongs to the dataset seen when the list opened; a different dataset is
    // left untouched.
    db::Dataset* ds = lookupDataset();
    if (!ds || ds != m_filterDataset) return;
    m_filterInstalled = true;
    ds->setControlFilter(controls::lookupsearch::textFilter(m_savedFilter, *displayField(), m_filterText,
                                                            m_filterOnlyFromBegin));
}

void TOrvelCustomDBLookupEdit::removeFilter() {
    // The flag makes repeated calls do nothing, so closePopup and searchList can both call this
    // freely.
    if (!m_filterInstalled) return;
    m_filterInstalled = false;
    db::Dataset* ds = lookupDataset();
    if (ds && ds == m_filterDataset) ds->setControlFilter(m_savedFilter);
}

// ---------------------------------------------------------------- the list

void TOrvelCustomDBLookupEdit::openPopup() {
    // The dataset's control filter is remembered here so closePopup can put it back after the
    // list's text filter.
    if (popupVisible() || !m_ready) return;
    db::Dataset* ds = lookupDataset();
    m_filterDataset = ds;
    m_savedFilter = ds->controlFilter();
    m_filterInstalled = false;
    m_filterText.clear();

    TPopUpGrid* grid = m_popup->grid();
    const int count = m_options.dropDownCount;
    // Height in grid rows: dropDownCount 8 gives 10 rows, or 11 with titles; 0 or less gives 10
    // (11). At a section height of 24 that is 264 or 240 pixels.
    const int rows = (count > 0 ? count + 2 : 10) + (m_options.showTitles ? 1 : 0);
    const QSize size(m_options.dropDownWidth > 0 ? m_options.dropDownWidth : width(),
                     grid->verticalHeader()->defaultSectionSize() * rows);
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* s = screen()) {
        // No room below the edit: the list goes above it.
        const QRect room = s->availableGeometry();
        const int above = mapToGlobal(QPoint(0, 0)).y() - size.height();
        // The list moves above only when it overflows below and also fits above; otherwise it
        // stays below.
        if (at.y() + size.height() > room.bottom() && above >= room.top()) at.setY(above);
    }
    m_popup->setGeometry(QRect(at, size));

    // The window's events are watched only while the list is open; closePopup removes this filter.
    if (window() != this) window()->installEventFilter(this);
    QWidget* focused = QApplication::focusWidget();
    // m_opening makes exit ignore the focus loss caused by showing the list; focus then goes back
    // to the widget that held it.
    m_opening = true;
    m_popup->show();
    m_opening = false;
    if (focused && QApplication::focusWidget() != focused) focused->setFocus();
    if (ds->recNo() >= 0) grid->scrollTo(grid->model()->index(ds->recNo(), 0));
}

void TOrvelCustomDBLookupEdit::closePopup() {
    // The early return makes OnClosePopup fire once per opening.
    if (!popupVisible()) return;
    core::reportErrors(this, [this] { removeFilter(); });
    m_filterText.clear();
    m_savedFilter = nullptr;
    m_filterDataset = nullptr;
    m_popup->hide();
    if (window() != this) window()->removeEventFilter(this);
    fire(OnClosePopup);
}

void TOrvelCustomDBLookupEdit::togglePopup() {
    if (popupVisible())
        closePopup();
    else
        openPopup();
}

// Enter or a click in the list.
void TOrvelCustomDBLookupEdit::selectFromList() {
    // The list closes before takeCurrentRow, so the row is read with the text filter already
    // lifted.
    closePopup();
    m_edit->setFocus();
    takeCurrentRow();
    fire(OnSelect);
}

void TOrvelCustomDBLookupEdit::takeCurrentRow() {
    db::Dataset* ds = lookupDataset();
    if (!m_ready || !ds->isActive()) return;
    const db::Field& keyField = ds->field(m_lookupField);
    // An empty dataset or a null key gives m_emptyValue as the key text and clears the bound
    // field.
    const QVariant key = ds->isEmpty() ? QVariant() : keyField.value();
    const QString keyText = key.isNull() ? m_emptyValue : keyField.asString();
    if (db::Field* f = boundField()) {
        db::Dataset* bound = f->dataset();
        bool wrote = false;
        core::reportErrors(this, [&] {
            // The bound dataset is put into edit only for a writable data field; the second check
            // covers an edit() that did not enter editing.
            if (!bound->isEditing()) {
                if (!f->isData() || f->readOnly || !bound->canModify()) return;
                bound->edit();
            }
            if (!bound->isEditing()) return;
            // m_savedValue keeps the field's value from before this write so escape can put it
            // back; a field showing the empty value saves null only when nothing is saved yet.
            if (f->asString() != m_emptyValue)
                m_savedValue = f->value();
            else if (!m_savedValue)
                m_savedValue = QVariant();
            if (key.isNull())
                f->clear();
            else
                f->setValue(key);
            wrote = true;
        });
        if (wrote) fire(OnChangedDataField);
    }
    setKeyText(keyText);
    refreshDisplay();
}

void TOrvelCustomDBLookupEdit::moveList(int rows) {
    db::Dataset* ds = lookupDataset();
    if (!m_ready || ds->isEmpty()) return;
    // The move is clamped: at row 15 of 20, a page of 9 lands on 19; at row 3, a page of -9 lands
    // on 0.
    core::reportErrors(this, [&] { ds->moveTo(qBound(0, ds->recNo() + rows, ds->recordCount() - 1)); });
}

// ---------------------------------------------------------------- text box and button

bool TOrvelCustomDBLookupEdit::keyDown(QKeyEvent* event) {
    // Returns true when the key was handled. Typed characters go to OnUTF8KeyPress first; keys
    // with Ctrl, Alt or Meta are left to others.
    if (typedCharacter(event)) return true;
    if (hasCommandModifier(event)) return false;
    const bool open = popupVisible();
    // One page is a list height minus one: dropDownCount 8 gives 7, the default gives 9, and a
    // count of 1 still moves 1.
    const int page = qMax(1, (m_options.dropDownCount > 0 ? m_options.dropDownCount : 10) - 1);
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (!open) return false;
        moveList(event->key() == Qt::Key_PageUp ? -page : page);
        return true;
    case Qt::Key_Up:
        if (!open) return false;
        // Up on the first row closes the list.
        if (lookupDataset()->recNo() <= 0)
            closePopup();
        else
            moveList(-1);
        return true;
    case Qt::Key_Down:
        // Down opens a closed list; with the button disabled it still moves the record while the
        // list stays hidden.
        if (!open && buttonEnabled()) {
            openPopup();
            return true;
        }
        if (!m_ready) return false;
        moveList(1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (open) {
            selectFromList();
            return true;
        }
        if (!m_onlyFromListValues) return false;
        resolveKey();
        return true;
    case Qt::Key_Escape: {
        // Computed before escape() because escape closes the list and stops the timer.
        const bool handled = open || m_searchTimer->isActive() || boundField();
        escape();
        return handled;
    }
    default:
        return false;
    }
}

bool TOrvelCustomDBLookupEdit::wantsKey(const QKeyEvent* event) const {
    // The keys keyDown acts on while the list is open; with the list closed or a command modifier
    // held, none.
    if (!popupVisible() || hasCommandModifier(event)) return false;
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

// OnUTF8KeyPress sees every typed character first; true when it changed or dropped it.
bool TOrvelCustomDBLookupEdit::typedCharacter(QKeyEvent* event) {
    // Returns false to let normal typing go on when the handler left the text as it was. A handler
    // mapping "a" to "b" inserts "b" and returns true; one returning "" drops the key.
    const QString typed = event->text();
    if (!OnUTF8KeyPress.hasListeners() || typed.isEmpty() || !typed.at(0).isPrint() ||
        hasCommandModifier(event))
        return false;
    QString key = typed;
    OnUTF8KeyPress(this, key);
    if (key == typed) return false;
    if (!key.isEmpty() && !m_edit->isReadOnly()) m_edit->insert(key);
    return true;
}

void TOrvelCustomDBLookupEdit::escape() {
    m_searchTimer->stop();
    closePopup();
    db::Field* f = boundField();
    if (!f) return;
    // The saved value is put back only while the bound dataset is still editing, and is reset so a
    // second Escape does not restore it again.
    if (f->dataset()->isEditing() && m_savedValue) {
        const QVariant saved = *m_savedValue;
        m_savedValue.reset();
        core::reportErrors(this, [&] {
            if (saved.isNull())
                f->clear();
            else
                f->setValue(saved);
        });
    }
    resolveKey();
}

void TOrvelCustomDBLookupEdit::mouseDown() {
    // With direct input off, a click in the text box toggles the list like the button.
    if (!m_directInput && buttonEnabled()) togglePopup();
}

void TOrvelCustomDBLookupEdit::exit(QFocusEvent* event) {
    // Showing the list may take the focus for a moment; a click in the list must reach it first; the
    // text box's own context menu is no leaving either.
    if (m_opening || m_popup->containsMouse() || event->reason() == Qt::PopupFocusReason) return;
    closePopup();
    // Switching to another window closes the list but does not resolve the key.
    if (m_onlyFromListValues && event->reason() != Qt::ActiveWindowFocusReason) resolveKey();
}

void TOrvelCustomDBLookupEdit::buttonClick() {
    // OnButtonClick fires before the list toggles; focus goes to the text box so keys reach
    // keyDown.
    if (m_readOnly || !buttonEnabled()) return;
    fire(OnButtonClick);
    m_edit->setFocus();
    togglePopup();
}

} // namespace controls
