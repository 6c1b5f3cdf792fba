/*
 * Builds the lookup edit from a text box, a drop-down button, a popup form with its grid and a
 * search timer, then connects their signals and callbacks and the two data links' events to this
 * object. The looked-up table's names are resolved in one chain: resolveLookupFields splits the
 * display names, checks them and the key field, sets m_ready and the grid's columns, then calls
 * resolveKey. resolveKey reads the key from the bound field, locateKey moves the table to the
 * key's row, and refreshDisplay picks the text that showText puts into the box. m_ready gates
 * locateKey and displayField, so nothing is found until resolveLookupFields has passed its checks.
 */
#include "orveldblookupedit.h"

#include "editfordblookup.h"
#include "popupform.h"
#include "popupgrid.h"

#include "core/windowdialogs.h"
#include "db/datasource.h"
#include "db/dberror.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QToolButton>

namespace {

// The button's width in pixels until setButtonWidth changes it.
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
bool circular(const db::DataSource* a, const db::DataSource* b) {
    // With either source missing nothing can loop; two distinct sources still count as circular
    // when they share one non-null dataset.
    if (!a || !b) return false;
    return a == b || (a->dataSet() && a->dataSet() == b->dataSet());
}

void throwIfCircular(const db::DataSource* a, const db::DataSource* b) {
    // The setters call this before touching a link, so a refused source leaves the previous one in
    // place.
    if (circular(a, b)) throw core::DbError(QStringLiteral("Circular DataLink"));
}

// Splits on ';', drops blank parts and trims the rest: "Name; ;City;" gives "Name" and "City".
QStringList splitNames(const QString& names) {
    QStringList result;
    for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty()) result << n.trimmed();
    return result;
}

} // namespace

namespace controls {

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

    // Focus given to the widget goes on to the text box.
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    // The empty item colour and the list's colour both start as the palette's base colour.
    m_emptyItemColor = palette().color(QPalette::Base);
    m_options.color = palette().color(QPalette::Base);

    connect(m_edit, &QLineEdit::textEdited, this, &TOrvelCustomDBLookupEdit::textEdited);
    // The text box hands its keys, mouse presses and focus loss to this edit through plain
    // callbacks, which the destructor clears.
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
    // The grid's requests for cell colours and fonts are raised again as OnGetGridCellProps with
    // this edit as sender; the subscription is kept so the destructor can cut it.
    m_gridCellProps =
        grid->OnGetCellProps.subscribe([this](const db::Field& field, QFont& font, QColor& background) {
            OnGetGridCellProps(this, field, font, background);
        });

    // Opening or closing either table rebuilds the display names, the readiness, the key and the
    // shown text.
    m_linkEvents.push_back(m_dataLink.OnActiveChange.subscribe([this] { resolveLookupFields(); }));
    // A null field means the whole row changed; either that or a change of the bound field itself
    // re-reads the key, while changes to other fields are ignored.
    m_linkEvents.push_back(m_dataLink.OnDataChange.subscribe([this](db::Field* field) {
        if (!field || field == boundField()) resolveKey();
    }));
    m_linkEvents.push_back(m_lookupLink.OnActiveChange.subscribe([this] { resolveLookupFields(); }));

    // The right margin equals the button's width so typed text does not run under the button;
    // setButtonWidth keeps both in step.
    m_edit->setTextMargins(0, 0, m_buttonWidth, 0);
    resize(sizeHint());
    // With no lookup source set yet the button starts disabled.
    updateEnabledState();
}

TOrvelCustomDBLookupEdit::~TOrvelCustomDBLookupEdit() {
    // The parts outlive this object's members by a moment: they must not call back any more.
    m_edit->OnKeyDown = nullptr;
    m_edit->OnWantsKey = nullptr;
    m_edit->OnMouseDown = nullptr;
    m_edit->OnExit = nullptr;
    m_gridCellProps.disconnect();
    disconnect(m_popup->grid(), nullptr, this, nullptr);
    disconnect(m_edit, nullptr, this, nullptr);
    m_searchTimer->stop();
    m_linkEvents.clear();
    // Any exception from removeFilter is swallowed, since one leaving a destructor would end the
    // program.
    try {
        removeFilter();
    } catch (...) {
        // The table keeps the list's filter; nothing else can be done while going away.
    }
}

int TOrvelCustomDBLookupEdit::searchDelay() const {
    return m_searchTimer->interval();
}

// The delay is held only by the timer, so searchDelay reads back the timer's interval.
void TOrvelCustomDBLookupEdit::setSearchDelay(int ms) {
    m_searchTimer->setInterval(ms);
}

// A fixed width of 100 pixels; the height follows the text box so the edit lines up with ordinary
// line edits.
QSize TOrvelCustomDBLookupEdit::sizeHint() const {
    return QSize(100, m_edit->sizeHint().height());
}

// ---------------------------------------------------------------- properties

void TOrvelCustomDBLookupEdit::setDataSource(db::DataSource* source) {
    throwIfCircular(source, lookupSource());
    m_dataLink.setDataSource(source);
}

void TOrvelCustomDBLookupEdit::setDataField(const QString& name) {
    // With no active data link or an empty name boundField is null and the key text stays as it
    // was.
    m_dataField = name;
    resolveKey();
}

void TOrvelCustomDBLookupEdit::setLookupSource(db::DataSource* source) {
    throwIfCircular(dataSource(), source);
    // Setting the same source again returns early and leaves an open list alone.
    if (source == lookupSource()) return;
    closePopup();
    // A null source clears only the link; the grid keeps its previous source.
    if (source) m_popup->grid()->setDataSource(source);
    m_lookupLink.setDataSource(source);
    updateEnabledState();
}

// This setter and the two after it rebuild names, readiness and shown text through
// resolveLookupFields.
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
    // A key that was empty under the old value stays empty under the new one: with EmptyValue ""
    // and key "", setting "0" makes the key "0" too; any other key is kept.
    if (m_keyText == m_emptyValue) m_keyText = value;
    m_emptyValue = value;
    resolveKey();
}

void TOrvelCustomDBLookupEdit::setUnfindedValue(TOrvelDBValueVariant value) {
    // Only the shown text is redone; the key and the found flag stay.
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
    // Turning the check off removes any strike-out at once; turning it on waits for the next
    // refreshDisplay.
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
    // Negative widths become 0, which leaves the button no room and the text no right margin.
    m_buttonWidth = qMax(0, width);
    m_edit->setTextMargins(0, 0, m_buttonWidth, 0);
    layoutParts();
}

void TOrvelCustomDBLookupEdit::setGlyph(const QIcon& icon) {
    m_glyph = icon;
    // The stored glyph stays null, so glyph() reports null while the arrow is shown.
    m_button->setIcon(icon.isNull() ? downArrowGlyph() : icon);
}

QVariant TOrvelCustomDBLookupEdit::keyValue() const {
    // With EmptyValue "" a key text of "" gives a null variant and "12" gives "12".
    return m_keyText == m_emptyValue ? QVariant() : QVariant(m_keyText);
}

void TOrvelCustomDBLookupEdit::setKeyValue(const QVariant& value) {
    // setKeyValue(12) stores the key text "12"; a null value stores EmptyValue.
    setKeyText(value.isNull() ? m_emptyValue : value.toString());
}

QString TOrvelCustomDBLookupEdit::text() const {
    return m_edit->text();
}

void TOrvelCustomDBLookupEdit::setText(const QString& text) {
    // Goes through showText, so OnChangedText fires only when the text differs; key and found flag
    // stay.
    showText(text);
}

bool TOrvelCustomDBLookupEdit::popupVisible() const {
    return m_popup->isVisible();
}

// ---------------------------------------------------------------- parts

db::Field* TOrvelCustomDBLookupEdit::displayField() const {
    // m_ready implies the display index is within the names and every name exists in the table.
    if (!m_ready) return nullptr;
    return lookupDataset()->findField(m_displayNames.value(m_displayIndex));
}

db::Field* TOrvelCustomDBLookupEdit::boundField() const {
    if (!m_dataLink.isActive() || m_dataField.isEmpty()) return nullptr;
    return m_dataLink.dataSet()->findField(m_dataField);
}

bool TOrvelCustomDBLookupEdit::buttonEnabled() const {
    // DirectInput plays no part here: the list may be opened even when typing is off.
    return isEnabled() && !m_readOnly && lookupSource();
}

void TOrvelCustomDBLookupEdit::updateEnabledState() {
    // Typing is off when direct input is off or the edit is read-only; the arrow cursor then shows
    // the box takes no typing.
    const bool typingOff = !m_directInput || m_readOnly;
    m_edit->setReadOnly(typingOff);
    m_edit->setCursor(typingOff ? Qt::ArrowCursor : Qt::IBeamCursor);
    m_button->setEnabled(buttonEnabled());
}

void TOrvelCustomDBLookupEdit::layoutParts() {
    m_edit->setGeometry(rect());
    // With a frame the button sits one pixel inside it: for width 100 and button width 15 it lands
    // at x 84, y 1, two pixels shorter than the edit.
    const int frame = m_edit->hasFrame() ? 1 : 0;
    m_button->setGeometry(width() - m_buttonWidth - frame, frame, m_buttonWidth, height() - 2 * frame);
    // The text box covers the whole rect, so the button is raised to paint above it.
    m_button->raise();
}

void TOrvelCustomDBLookupEdit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutParts();
}

void TOrvelCustomDBLookupEdit::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // Disabling closes the list; the button's state is re-derived either way, since
        // buttonEnabled reads isEnabled.
        if (!isEnabled()) closePopup();
        updateEnabledState();
    }
}

void TOrvelCustomDBLookupEdit::hideEvent(QHideEvent* event) {
    // The list must not stay on the screen after the page that holds the edit went.
    closePopup();
    QWidget::hideEvent(event);
}

bool TOrvelCustomDBLookupEdit::eventFilter(QObject* watched, QEvent* event) {
    // The list hangs under the edit: when the window moves or changes its size, it closes.
    if (watched == window() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        closePopup();
    // The event is not eaten: the window still moves or resizes.
    return QWidget::eventFilter(watched, event);
}

void TOrvelCustomDBLookupEdit::fire(const NotifyEvent& event) {
    event(this);
}

// ---------------------------------------------------------------- key and shown text

void TOrvelCustomDBLookupEdit::resolveLookupFields() {
    closePopup();
    // Readiness needs an open lookup table, a key field name, a display index within the split
    // names, sources that are not circular, and every named field present; display "Name;City"
    // with index 2 is never ready.
    m_ready = false;
    m_displayNames = splitNames(m_lookupDisplay);
    db::Dataset* ds = lookupDataset();
    if (m_lookupLink.isActive() && !m_lookupField.isEmpty() && m_displayIndex >= 0 &&
        m_displayIndex < m_displayNames.size() && !circular(dataSource(), lookupSource())) {
        m_ready = ds->findField(m_lookupField) != nullptr;
        for (const QString& name : m_displayNames)
            m_ready = m_ready && ds->findField(name);
    }
    if (m_ready) {
        // Columns given in the options win; otherwise the display fields, or with DisplayAllFields
        // each visible field, are titled by their display label or else their name.
        std::vector<TPopUpColumn> columns = m_options.columns;
        if (columns.empty()) {
            QStringList names = m_displayNames;
            if (m_displayAllFields) {
                names.clear();
                for (const auto& f : ds->fields())
                    if (f->visible) names << f->name();
            }
            for (const QString& name : names) {
                const db::Field& f = ds->field(name);
                TPopUpColumn c;
                c.fieldName = name;
                c.title = f.displayLabel.isEmpty() ? name : f.displayLabel;
                columns.push_back(c);
            }
        }
        // The grid's options change only when ready; otherwise it keeps its previous ones.
        m_popup->grid()->applyOptions(m_options, columns);
    }
    resolveKey();
}

void TOrvelCustomDBLookupEdit::resolveKey() {
    // A bound field overrides the key text, its null reading as EmptyValue; without a bound field
    // the key text set earlier stays.
    if (const db::Field* f = boundField()) m_keyText = f->isNull() ? m_emptyValue : f->asString();
    // EmptyValue is never searched for, so an empty key is never found.
    m_found = m_keyText != m_emptyValue && locateKey(m_keyText);
    refreshDisplay();
}

bool TOrvelCustomDBLookupEdit::locateKey(const QString& keyText) {
    if (!m_ready) return false;
    db::Dataset* ds = lookupDataset();
    bool located = false;
    // An error while searching is handed to core::reportErrors and leaves located false.
    core::reportErrors(this, [&] {
        // A row just taken from the list is current already: no need to look through the table.
        const db::Field& key = ds->field(m_lookupField);
        if (!ds->isEmpty() && !key.isNull() && key.asString() == keyText) {
            located = true;
            return;
        }
        const int row = ds->findRow(m_lookupField, keyText);
        if (row < 0) return;
        // The row becomes current; located holds only if the table actually stands on it after
        // moveTo.
        ds->moveTo(row);
        located = ds->recNo() == row;
    });
    return located;
}

void TOrvelCustomDBLookupEdit::setKeyText(const QString& keyText) {
    // The same key returns early: no search and no OnChangedKeyValue.
    if (keyText == m_keyText) return;
    m_keyText = keyText;
    // Without an open lookup table the new key is kept but not found.
    m_found = m_lookupLink.isActive() && locateKey(keyText);
    refreshDisplay();
    // Listeners run after the text is shown, so they read the new text.
    fire(OnChangedKeyValue);
}

// The typed text names no row of the key: the edit has no key any more, and the text stays.
void TOrvelCustomDBLookupEdit::forgetKey() {
    m_found = false;
    // Already empty: the found flag is cleared but no event fires.
    if (m_keyText == m_emptyValue) return;
    m_keyText = m_emptyValue;
    fire(OnChangedKeyValue);
}

void TOrvelCustomDBLookupEdit::refreshDisplay() {
    const db::Field* bound = boundField();
    // A bound field holding null shows EmptyValue whatever the table holds.
    const bool boundNull = bound && bound->isNull();
    QStringList values;
    if (boundNull) {
        values << m_emptyValue;
    } else if (m_ready && (m_found || m_unfindedValue == rxufLastSuccessful)) {
        const db::Dataset* ds = lookupDataset();
        for (const QString& name : m_displayNames)
            values << ds->field(name).displayText();
    } else if (m_unfindedValue == rxufOriginal) {
        for (int i = 0; i < qMax<qsizetype>(1, m_displayNames.size()); ++i)
            values << m_keyText;
    }
    if (m_onlyFromListValues) setStrikeOut(!m_found);
    // value() gives an empty string for an index out of range: with rxufOriginal, one display name
    // and index 1, the text empties.
    showText(boundNull ? m_emptyValue : values.value(m_displayIndex));
}

void TOrvelCustomDBLookupEdit::showText(const QString& text) {
    // Unchanged text returns early, so OnChangedText fires only on a real change.
    if (m_edit->text() == text) return;
    m_edit->setText(text);
    fire(OnChangedText);
}

void TOrvelCustomDBLookupEdit::setStrikeOut(bool on) {
    // A copy of the box's font is changed, so family and size stay; an equal strike-out state
    // returns without setting the font.
    QFont f = m_edit->font();
    if (f.strikeOut() == on) return;
    f.setStrikeOut(on);
    m_edit->setFont(f);
}

} // namespace controls
