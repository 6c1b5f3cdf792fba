#include "orveldblookupedit.h"

#include "editfordblookup.h"
#include "lookupsearch.h"
#include "popupform.h"
#include "popupgrid.h"

#include "core/reporterrors.h"
#include "data/datasource.h"
#include "data/dberror.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr int kDefaultButtonWidth = 15;

// The button's own picture: an arrow pointing down.
QIcon downArrowGlyph() {
    QPixmap pixmap(9, 9);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x30, 0x30));
    p.drawPolygon(QPolygonF{QPointF(0.5, 2.5), QPointF(8.5, 2.5), QPointF(4.5, 7)});
    return QIcon(pixmap);
}

// Two sources on one dataset would have the edit write the table it is reading its keys from.
bool circular(const data::DataSource* a, const data::DataSource* b) {
    if (!a || !b) return false;
    return a == b || (a->dataSet() && a->dataSet() == b->dataSet());
}

void throwIfCircular(const data::DataSource* a, const data::DataSource* b) {
    if (circular(a, b)) throw data::DbError(QStringLiteral("Circular DataLink"));
}

QStringList splitNames(const QString& names) {
    QStringList result;
    for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty()) result << n.trimmed();
    return result;
}

bool hasCommandModifier(const QKeyEvent* event) {
    return event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

} // namespace

TOrvelCustomDBLookupEdit::TOrvelCustomDBLookupEdit(QWidget* parent)
    : QWidget(parent), m_buttonWidth(kDefaultButtonWidth) {
    m_edit = new TEditForDBLookup(this);
    m_edit->setObjectName(QStringLiteral("edit"));
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("button"));
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setAutoRaise(true);
    m_button->setIcon(downArrowGlyph());
    m_popup = new TPopUpForm(this);
    m_searchTimer = new QTimer(this);
    m_searchTimer->setObjectName(QStringLiteral("tmrSearch"));
    m_searchTimer->setInterval(SearchDelay);

    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    m_emptyItemColor = palette().color(QPalette::Base);
    m_options.color = palette().color(QPalette::Base);

    connect(m_edit, &QLineEdit::textEdited, this, &TOrvelCustomDBLookupEdit::textEdited);
    m_edit->OnKeyDown = [this](QKeyEvent* e) { return keyDown(e); };
    m_edit->OnWantsKey = [this](const QKeyEvent* e) { return wantsKey(e); };
    m_edit->OnMouseDown = [this](QMouseEvent*) { mouseDown(); };
    m_edit->OnExit = [this](QFocusEvent* e) { exit(e); };
    connect(m_button, &QToolButton::clicked, this, &TOrvelCustomDBLookupEdit::buttonClick);
    connect(m_searchTimer, &QTimer::timeout, this, &TOrvelCustomDBLookupEdit::search);
    TPopUpGrid* grid = m_popup->grid();
    connect(grid, &TPopUpGrid::cellClicked, this, &TOrvelCustomDBLookupEdit::selectFromList);
    connect(grid, &TPopUpGrid::enterPressed, this, &TOrvelCustomDBLookupEdit::selectFromList);
    connect(grid, &TPopUpGrid::escapePressed, this, &TOrvelCustomDBLookupEdit::escape);
    grid->OnGetCellProps = [this](const data::Field& field, QFont& font, QColor& background) {
        if (OnGetGridCellProps) OnGetGridCellProps(this, field, font, background);
    };

    m_dataLink.OnActiveChange = [this] { resolveLookupFields(); };
    m_dataLink.OnDataChange = [this](data::Field* field) {
        if (!field || field == boundField()) resolveKey();
    };
    m_lookupLink.OnActiveChange = [this] { resolveLookupFields(); };

    m_edit->setTextMargins(0, 0, m_buttonWidth, 0);
    resize(sizeHint());
    updateEnabledState();
}

TOrvelCustomDBLookupEdit::~TOrvelCustomDBLookupEdit() {
    // The parts outlive this object's members by a moment: they must not call back any more.
    m_edit->OnKeyDown = nullptr;
    m_edit->OnWantsKey = nullptr;
    m_edit->OnMouseDown = nullptr;
    m_edit->OnExit = nullptr;
    m_popup->grid()->OnGetCellProps = nullptr;
    disconnect(m_popup->grid(), nullptr, this, nullptr);
    disconnect(m_edit, nullptr, this, nullptr);
    m_searchTimer->stop();
    m_dataLink.OnActiveChange = nullptr;
    m_dataLink.OnDataChange = nullptr;
    m_lookupLink.OnActiveChange = nullptr;
    try {
        removeFilter();
    } catch (...) {
        // The table keeps the list's filter; nothing else can be done while going away.
    }
}

QSize TOrvelCustomDBLookupEdit::sizeHint() const {
    return QSize(100, m_edit->sizeHint().height());
}

// ---------------------------------------------------------------- properties

void TOrvelCustomDBLookupEdit::setDataSource(data::DataSource* source) {
    throwIfCircular(source, lookupSource());
    m_dataLink.setDataSource(source);
}

void TOrvelCustomDBLookupEdit::setDataField(const QString& name) {
    m_dataField = name;
    resolveKey();
}

void TOrvelCustomDBLookupEdit::setLookupSource(data::DataSource* source) {
    throwIfCircular(dataSource(), source);
    if (source == lookupSource()) return;
    closePopup();
    if (source) m_popup->grid()->setDataSource(source);
    m_lookupLink.setDataSource(source);
    updateEnabledState();
}

void TOrvelCustomDBLookupEdit::setLookupField(const QString& name) {
    m_lookupField = name;
    resolveLookupFields();
}

void TOrvelCustomDBLookupEdit::setLookupDisplay(const QString& names) {
    m_lookupDisplay = names;
    resolveLookupFields();
}

void TOrvelCustomDBLookupEdit::setLookupDisplayIndex(int index) {
    m_displayIndex = index;
    resolveLookupFields();
}

void TOrvelCustomDBLookupEdit::setEmptyValue(const QString& value) {
    if (m_keyText == m_emptyValue) m_keyText = value;
    m_emptyValue = value;
    resolveKey();
}

void TOrvelCustomDBLookupEdit::setUnfindedValue(TOrvelDBValueVariant value) {
    m_unfindedValue = value;
    refreshDisplay();
}

void TOrvelCustomDBLookupEdit::setDirectInput(bool on) {
    m_directInput = on;
    updateEnabledState();
}

void TOrvelCustomDBLookupEdit::setReadOnly(bool on) {
    m_readOnly = on;
    updateEnabledState();
}

void TOrvelCustomDBLookupEdit::setOnlyFromListValues(bool on) {
    m_onlyFromListValues = on;
    if (!on) setStrikeOut(false);
}

void TOrvelCustomDBLookupEdit::setDisplayAllFields(bool on) {
    m_displayAllFields = on;
    resolveLookupFields();
}

void TOrvelCustomDBLookupEdit::setPopUpFormOptions(const TPopUpFormOptions& options) {
    m_options = options;
    resolveLookupFields();
}

void TOrvelCustomDBLookupEdit::setButtonWidth(int width) {
    m_buttonWidth = qMax(0, width);
    m_edit->setTextMargins(0, 0, m_buttonWidth, 0);
    layoutParts();
}

void TOrvelCustomDBLookupEdit::setGlyph(const QIcon& icon) {
    m_glyph = icon;
    m_button->setIcon(icon.isNull() ? downArrowGlyph() : icon);
}

QVariant TOrvelCustomDBLookupEdit::keyValue() const {
    return m_keyText == m_emptyValue ? QVariant() : QVariant(m_keyText);
}

void TOrvelCustomDBLookupEdit::setKeyValue(const QVariant& value) {
    setKeyText(value.isNull() ? m_emptyValue : value.toString());
}

QString TOrvelCustomDBLookupEdit::text() const {
    return m_edit->text();
}

void TOrvelCustomDBLookupEdit::setText(const QString& text) {
    showText(text);
}

bool TOrvelCustomDBLookupEdit::popupVisible() const {
    return m_popup->isVisible();
}

// ---------------------------------------------------------------- parts

data::Field* TOrvelCustomDBLookupEdit::displayField() const {
    if (!m_ready) return nullptr;
    return lookupDataset()->findField(m_displayNames.value(m_displayIndex));
}

data::Field* TOrvelCustomDBLookupEdit::boundField() const {
    if (!m_dataLink.isActive() || m_dataField.isEmpty()) return nullptr;
    return m_dataLink.dataSet()->findField(m_dataField);
}

bool TOrvelCustomDBLookupEdit::buttonEnabled() const {
    return isEnabled() && !m_readOnly && lookupSource();
}

void TOrvelCustomDBLookupEdit::updateEnabledState() {
    const bool typingOff = !m_directInput || m_readOnly;
    m_edit->setReadOnly(typingOff);
    m_edit->setCursor(typingOff ? Qt::ArrowCursor : Qt::IBeamCursor);
    m_button->setEnabled(buttonEnabled());
}

void TOrvelCustomDBLookupEdit::layoutParts() {
    m_edit->setGeometry(rect());
    const int frame = m_edit->hasFrame() ? 1 : 0;
    m_button->setGeometry(width() - m_buttonWidth - frame, frame, m_buttonWidth, height() - 2 * frame);
    m_button->raise();
}

void TOrvelCustomDBLookupEdit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutParts();
}

void TOrvelCustomDBLookupEdit::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled()) closePopup();
        updateEnabledState();
    }
}

void TOrvelCustomDBLookupEdit::hideEvent(QHideEvent* event) {
    // The list must not stay on the screen after the page that holds the edit went.
    closePopup();
    QWidget::hideEvent(event);
}

void TOrvelCustomDBLookupEdit::fire(const NotifyHandler& handler) {
    if (handler) handler(this);
}

// ---------------------------------------------------------------- key and shown text

void TOrvelCustomDBLookupEdit::resolveLookupFields() {
    closePopup();
    m_ready = false;
    m_displayNames = splitNames(m_lookupDisplay);
    data::Dataset* ds = lookupDataset();
    if (m_lookupLink.isActive() && !m_lookupField.isEmpty() && m_displayIndex >= 0 &&
        m_displayIndex < m_displayNames.size() && !circular(dataSource(), lookupSource())) {
        m_ready = ds->findField(m_lookupField) != nullptr;
        for (const QString& name : m_displayNames)
            m_ready = m_ready && ds->findField(name);
    }
    if (m_ready) {
        std::vector<TPopUpColumn> columns = m_options.columns;
        if (columns.empty()) {
            QStringList names = m_displayNames;
            if (m_displayAllFields) {
                names.clear();
                for (const auto& f : ds->fields())
                    if (f->visible) names << f->name();
            }
            for (const QString& name : names) {
                const data::Field& f = ds->field(name);
                TPopUpColumn c;
                c.fieldName = name;
                c.title = f.displayLabel.isEmpty() ? name : f.displayLabel;
                columns.push_back(c);
            }
        }
        m_popup->grid()->applyOptions(m_options, columns);
    }
    resolveKey();
}

void TOrvelCustomDBLookupEdit::resolveKey() {
    if (const data::Field* f = boundField()) m_keyText = f->isNull() ? m_emptyValue : f->asString();
    m_found = m_keyText != m_emptyValue && locateKey(m_keyText);
    refreshDisplay();
}

bool TOrvelCustomDBLookupEdit::locateKey(const QString& keyText) {
    if (!m_ready) return false;
    data::Dataset* ds = lookupDataset();
    bool located = false;
    core::reportErrors([&] {
        const int row = ds->findRow(m_lookupField, keyText);
        if (row < 0) return;
        ds->moveTo(row);
        located = ds->recNo() == row;
    });
    return located;
}

void TOrvelCustomDBLookupEdit::setKeyText(const QString& keyText) {
    if (keyText == m_keyText) return;
    m_keyText = keyText;
    m_found = m_lookupLink.isActive() && locateKey(keyText);
    refreshDisplay();
    fire(OnChangedKeyValue);
}

// The typed text names no row of the key: the edit has no key any more, and the text stays.
void TOrvelCustomDBLookupEdit::forgetKey() {
    m_found = false;
    if (m_keyText == m_emptyValue) return;
    m_keyText = m_emptyValue;
    fire(OnChangedKeyValue);
}

void TOrvelCustomDBLookupEdit::refreshDisplay() {
    const data::Field* bound = boundField();
    const bool boundNull = bound && bound->isNull();
    QStringList values;
    if (boundNull) {
        values << m_emptyValue;
    } else if (m_ready && (m_found || m_unfindedValue == rxufLastSuccessful)) {
        const data::Dataset* ds = lookupDataset();
        for (const QString& name : m_displayNames)
            values << ds->field(name).displayText();
    } else if (m_unfindedValue == rxufOriginal) {
        for (int i = 0; i < qMax<qsizetype>(1, m_displayNames.size()); ++i)
            values << m_keyText;
    }
    m_displayValues = values;
    if (m_onlyFromListValues) setStrikeOut(!m_found);
    showText(boundNull ? m_emptyValue : values.value(m_displayIndex));
}

void TOrvelCustomDBLookupEdit::showText(const QString& text) {
    if (m_edit->text() == text) return;
    m_edit->setText(text);
    fire(OnChangedText);
}

void TOrvelCustomDBLookupEdit::setStrikeOut(bool on) {
    QFont f = m_edit->font();
    if (f.strikeOut() == on) return;
    f.setStrikeOut(on);
    m_edit->setFont(f);
}

// ---------------------------------------------------------------- typing and searching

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
    m_searchTimer->stop();
    if (!popupVisible()) return;
    const bool wasReadOnly = m_edit->isReadOnly();
    m_edit->setReadOnly(true);
    const lookupsearch::Match match = searchList(m_edit->text());
    const bool found = match.row >= 0;
    const data::Dataset* ds = lookupDataset();
    if (!m_edit->hasFocus())
        closePopup();
    else if (m_useFilterFeature ? !found && (!ds || !ds->isActive() || ds->isEmpty()) : !found)
        closePopup();
    if (m_onlyFromListValues) {
        setStrikeOut(!found);
    } else {
        // An exact match keeps the key only when the key is that row's (or there is none): a key must
        // never name another row than the one whose text is shown.
        const data::Field* key = m_ready && found ? ds->findField(m_lookupField) : nullptr;
        const bool keyStays =
            match.exact && (m_keyText == m_emptyValue || (key && key->asString() == m_keyText));
        if (!keyStays) forgetKey();
    }
    m_edit->setReadOnly(wasReadOnly);
    m_popup->showGrid();
}

lookupsearch::Match TOrvelCustomDBLookupEdit::searchList(const QString& text) {
    m_filterText = text;
    lookupsearch::Match match;
    if (!m_ready) return match;
    core::reportErrors([&] {
        if (m_useFilterFeature)
            installFilter();
        else
            removeFilter();
        data::Dataset* ds = lookupDataset();
        match = lookupsearch::findText(*ds, *displayField(), text, m_searchOnlyFromBegin);
        if (match.row >= 0) ds->moveTo(match.row);
    });
    return match;
}

// The list shows only the rows that hold the typed text, among those the table's control filter (a
// grid's, when one was set) lets through; the table's own filter stays as it is.
void TOrvelCustomDBLookupEdit::installFilter() {
    data::Dataset* ds = lookupDataset();
    if (!ds || ds != m_filterDataset) return;
    m_filterInstalled = true;
    ds->setControlFilter(
        lookupsearch::textFilter(m_savedFilter, *displayField(), m_filterText, m_filterOnlyFromBegin));
}

void TOrvelCustomDBLookupEdit::removeFilter() {
    if (!m_filterInstalled) return;
    m_filterInstalled = false;
    data::Dataset* ds = lookupDataset();
    if (ds && ds == m_filterDataset) ds->setControlFilter(m_savedFilter);
}

// ---------------------------------------------------------------- the list

void TOrvelCustomDBLookupEdit::openPopup() {
    if (popupVisible() || !m_ready) return;
    data::Dataset* ds = lookupDataset();
    m_filterDataset = ds;
    m_savedFilter = ds->controlFilter();
    m_filterInstalled = false;
    m_filterText.clear();

    TPopUpGrid* grid = m_popup->grid();
    const int count = m_options.dropDownCount;
    const int rows = (count > 0 ? count + 2 : 10) + (m_options.showTitles ? 1 : 0);
    const QSize size(m_options.dropDownWidth > 0 ? m_options.dropDownWidth : width(),
                     grid->verticalHeader()->defaultSectionSize() * rows);
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* s = screen()) {
        // No room below the edit: the list goes above it.
        const QRect room = s->availableGeometry();
        const int above = mapToGlobal(QPoint(0, 0)).y() - size.height();
        if (at.y() + size.height() > room.bottom() && above >= room.top()) at.setY(above);
    }
    m_popup->setGeometry(QRect(at, size));

    QWidget* focused = QApplication::focusWidget();
    m_opening = true;
    m_popup->show();
    m_opening = false;
    if (focused && QApplication::focusWidget() != focused) focused->setFocus();
    if (ds->recNo() >= 0) grid->scrollTo(grid->model()->index(ds->recNo(), 0));
}

void TOrvelCustomDBLookupEdit::closePopup() {
    if (!popupVisible()) return;
    core::reportErrors([this] { removeFilter(); });
    m_filterText.clear();
    m_savedFilter = nullptr;
    m_filterDataset = nullptr;
    m_popup->hide();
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
    closePopup();
    m_edit->setFocus();
    takeCurrentRow();
    fire(OnSelect);
}

void TOrvelCustomDBLookupEdit::takeCurrentRow() {
    data::Dataset* ds = lookupDataset();
    if (!m_ready || !ds->isActive()) return;
    const data::Field& keyField = ds->field(m_lookupField);
    const QVariant key = ds->isEmpty() ? QVariant() : keyField.value();
    const QString keyText = key.isNull() ? m_emptyValue : keyField.asString();
    if (data::Field* f = boundField()) {
        data::Dataset* bound = f->dataset();
        bool wrote = false;
        core::reportErrors([&] {
            if (!bound->isEditing()) {
                if (!f->isData() || f->readOnly || !bound->canModify()) return;
                bound->edit();
            }
            if (!bound->isEditing()) return;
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
    data::Dataset* ds = lookupDataset();
    if (!m_ready || ds->isEmpty()) return;
    core::reportErrors([&] { ds->moveTo(qBound(0, ds->recNo() + rows, ds->recordCount() - 1)); });
}

// ---------------------------------------------------------------- text box and button

bool TOrvelCustomDBLookupEdit::keyDown(QKeyEvent* event) {
    if (typedCharacter(event)) return true;
    if (hasCommandModifier(event)) return false;
    const bool open = popupVisible();
    const int page = qMax(1, (m_options.dropDownCount > 0 ? m_options.dropDownCount : 10) - 1);
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (!open) return false;
        moveList(event->key() == Qt::Key_PageUp ? -page : page);
        return true;
    case Qt::Key_Up:
        if (!open) return false;
        if (lookupDataset()->recNo() <= 0)
            closePopup();
        else
            moveList(-1);
        return true;
    case Qt::Key_Down:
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
        const bool handled = open || m_searchTimer->isActive() || boundField();
        escape();
        return handled;
    }
    default:
        return false;
    }
}

bool TOrvelCustomDBLookupEdit::wantsKey(const QKeyEvent* event) const {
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
    const QString typed = event->text();
    if (!OnUTF8KeyPress || typed.isEmpty() || !typed.at(0).isPrint() || hasCommandModifier(event))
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
    data::Field* f = boundField();
    if (!f) return;
    if (f->dataset()->isEditing() && m_savedValue) {
        const QVariant saved = *m_savedValue;
        m_savedValue.reset();
        core::reportErrors([&] {
            if (saved.isNull())
                f->clear();
            else
                f->setValue(saved);
        });
    }
    resolveKey();
}

void TOrvelCustomDBLookupEdit::mouseDown() {
    if (!m_directInput && buttonEnabled()) togglePopup();
}

void TOrvelCustomDBLookupEdit::exit(QFocusEvent* event) {
    // Showing the list may take the focus for a moment; a click in the list must reach it first; the
    // text box's own context menu is no leaving either.
    if (m_opening || m_popup->containsMouse() || event->reason() == Qt::PopupFocusReason) return;
    closePopup();
    if (m_onlyFromListValues && event->reason() != Qt::ActiveWindowFocusReason) resolveKey();
}

void TOrvelCustomDBLookupEdit::buttonClick() {
    if (m_readOnly || !buttonEnabled()) return;
    fire(OnButtonClick);
    m_edit->setFocus();
    togglePopup();
}
