/*
 * A masked date line edit with a calendar button. Typing, keys, the drop-down calendar and leaving
 * the control all end in commitUserDate. commitUserDate rejects text that is no date, lets
 * OnAcceptUserDate adjust or refuse the date, and records the last accepted date. A refusal starts
 * a short timer-driven flash: the text is struck out and the control disabled, then the last
 * accepted date is restored. While the flash runs, date() reports the last accepted date and
 * further commits are ignored.
 */
#include "orveldateedit.h"

#include "core/dialogs.h"
#include "core/windowdialogs.h"
#include "rules/typeddate.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QTextCharFormat>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The button's width, used also as the right text margin so typed digits never run under the
// button.
constexpr int kDefaultButtonWidth = 23;

// The drop-down calendar: weeks start on Monday, only Sunday is a (red) weekend day, and the days of the
// neighbouring months are drawn in silver.
class DropDownCalendar : public QCalendarWidget {
public:
    // Saturday is given the plain text colour, so Sunday is the only day drawn as a weekend.
    explicit DropDownCalendar(QWidget* parent) : QCalendarWidget(parent) {
        setObjectName(QStringLiteral("calendar"));
        setFirstDayOfWeek(Qt::Monday);
        setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        QTextCharFormat weekday;
        weekday.setForeground(palette().color(QPalette::Text));
        setWeekdayTextFormat(Qt::Saturday, weekday);
        QTextCharFormat weekend;
        weekend.setForeground(Qt::red);
        setWeekdayTextFormat(Qt::Sunday, weekend);
    }

protected:
    // Days of the neighbouring months skip the default painting: a base-coloured cell with the day
    // number in silver, whatever their weekday format.
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override {
        if (date.month() == monthShown() && date.year() == yearShown()) {
            QCalendarWidget::paintCell(painter, rect, date);
            return;
        }
        painter->save();
        painter->fillRect(rect, palette().color(QPalette::Base));
        painter->setPen(QColor(0xC0, 0xC0, 0xC0));
        painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
        painter->restore();
    }
};

// The button's picture: a small calendar sheet.
QIcon calendarGlyph() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 13, 12);
    p.fillRect(2, 3, 12, 3, QColor(0xC0, 0x39, 0x2B));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x40, 0x40, 0x40));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            p.drawRect(3 + col * 3, 7 + row * 2, 1, 1);
    return QIcon(pixmap);
}

// Tells an empty masked text, which still holds dots and blanks, from one the user started typing.
bool hasDigits(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

bool isCommitReason(Qt::FocusReason reason) {
    // Opening the drop-down or switching to another program does not leave the control.
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

} // namespace

namespace controls {

TCustomOrvelDateEdit::TCustomOrvelDateEdit(QWidget* parent) : QLineEdit(parent) {
    // The blank is the mask's fill character, so a cleared edit has text made only of dots and
    // spaces. That is why emptiness is tested with hasDigits rather than isEmpty.
    setInputMask(QStringLiteral("99.99.9999; "));

    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("btnCalendar"));
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setIcon(calendarGlyph());
    m_button->setAutoRaise(true);
    m_button->setFixedWidth(kDefaultButtonWidth);
    connect(m_button, &QToolButton::clicked, this, &TCustomOrvelDateEdit::showCalendar);
    setTextMargins(0, 0, kDefaultButtonWidth, 0);

    // Drives the two-step flash that follows a refused date.
    m_flashTimer = new QTimer(this);
    m_flashTimer->setInterval(FlashInterval);
    connect(m_flashTimer, &QTimer::timeout, this, &TCustomOrvelDateEdit::flashStep);
}

TCustomOrvelDateEdit::~TCustomOrvelDateEdit() = default;

QString TCustomOrvelDateEdit::formatDate(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QDate TCustomOrvelDateEdit::parseDate(const QString& text) {
    return rules::ParseTypedDate(text);
}

QDate TCustomOrvelDateEdit::date() const {
    // During the flash the text still shows the refused date, so the date last accepted is
    // reported instead.
    if (isFlashing()) return m_lastAccepted;
    const QDate date = parseDate(text());
    if (date.isValid()) return date;
    // An empty or unreadable text gives today when m_defaultToday is set, otherwise an invalid
    // date.
    return m_defaultToday ? QDate::currentDate() : QDate();
}

bool TCustomOrvelDateEdit::showsDate(const QDate& date) const {
    // An invalid date counts as shown when the text holds no digits at all.
    return date.isValid() ? parseDate(text()) == date : !hasDigits(text());
}

void TCustomOrvelDateEdit::setDate(const QDate& date) {
    setText(formatDate(date));
    // A date set by code is not marked modified, so leaving the control does not commit it as the
    // user's.
    setModified(false);
}

int TCustomOrvelDateEdit::buttonWidth() const {
    return m_button->width();
}

void TCustomOrvelDateEdit::setButtonWidth(int width) {
    m_button->setFixedWidth(width);
    setTextMargins(0, 0, width, 0);
    layoutButton();
}

void TCustomOrvelDateEdit::setButtonIcon(const QIcon& icon) {
    m_button->setIcon(icon);
}

void TCustomOrvelDateEdit::layoutButton() {
    const int frame = hasFrame() ? 1 : 0;
    // The button hugs the right edge inside the frame, one pixel in from each side when there is a
    // frame.
    m_button->setGeometry(width() - m_button->width() - frame, frame, m_button->width(),
                          height() - 2 * frame);
}

void TCustomOrvelDateEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    layoutButton();
}

void TCustomOrvelDateEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    // A read-only edit also loses its calendar button, so the calendar cannot change the date
    // either.
    if (event->type() == QEvent::ReadOnlyChange) m_button->setEnabled(!isReadOnly());
}

bool TCustomOrvelDateEdit::canEditText() const {
    return !isReadOnly() && isEnabled();
}

void TCustomOrvelDateEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Remembers the date on entry, so a refused commit can restore it.
    if (isCommitReason(event->reason())) m_lastAccepted = date();
}

void TCustomOrvelDateEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Only text the user changed is committed on leaving.
    if (isCommitReason(event->reason()) && isModified()) commitUserDate();
}

void TCustomOrvelDateEdit::showUserDate(const QDate& date) {
    setText(formatDate(date));
    // Set by the user, so leaving the control commits it.
    setModified(true);
}

void TCustomOrvelDateEdit::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers held =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (event->key() == Qt::Key_Down && held == Qt::AltModifier && m_button->isEnabled()) {
        showCalendar();
        return;
    }
    // Shortcuts apply only to an editable control with no modifier other than Shift.
    if (canEditText() && !(held & ~Qt::ShiftModifier)) {
        const bool keypad = event->modifiers() & Qt::KeypadModifier;
        if (keypad && !held && (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Minus)) {
            // Keypad plus or minus steps one day from the typed date, or from today when the text
            // is no date. On an empty edit, plus shows tomorrow.
            QDate current = parseDate(text());
            if (!current.isValid()) current = QDate::currentDate();
            showUserDate(current.addDays(event->key() == Qt::Key_Plus ? 1 : -1));
            return;
        }
        const QString typed = event->text();
        // Other plus and minus characters are swallowed rather than passed to the mask.
        if (typed == QLatin1String("+") || typed == QLatin1String("-")) return;
        // Latin and Cyrillic T: today.
        static const QStringList todayKeys = {QStringLiteral("T"), QStringLiteral("t"), QStringLiteral("Т"),
                                              QStringLiteral("т")};
        if (todayKeys.contains(typed)) {
            showUserDate(QDate::currentDate());
            return;
        }
    }
    // Enter commits before the line edit handles the key.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && isModified()) commitUserDate();
    QLineEdit::keyPressEvent(event);
}

void TCustomOrvelDateEdit::commitUserDate() {
    // A commit during the flash would take the shown, refused text as the user's choice.
    if (isFlashing()) return;
    const QDate typed = date();
    QDate committed = typed;
    bool accept = true;
    // Read as the empty date, a text that is no date would silently clear the date.
    if (!parseDate(text()).isValid() && hasDigits(text())) {
        accept = false;
        core::dialogsOf(this).warning(
            QStringLiteral("\"%1\" — не дата. Введите дату в виде ДД.ММ.ГГГГ, например %2.")
                .arg(text().trimmed(), formatDate(QDate::currentDate())));
    } else if (OnAcceptUserDate) {
        // The handler may change committed, which is then written back as text, or clear accept to
        // refuse it.
        OnAcceptUserDate(this, committed, accept);
    }
    if (!accept) {
        // Derived controls hear of the refusal first; the flash then restores the last accepted
        // date.
        userDateRefused(committed);
        startFlash();
        return;
    }
    // The text is rewritten only when the handler replaced the date.
    if (committed != typed) setText(formatDate(committed));
    setModified(false);
    m_lastAccepted = committed;
    if (OnUserChangedDate) OnUserChangedDate(this);
    userDateAccepted(committed);
}

void TCustomOrvelDateEdit::userDateAccepted(const QDate&) {}

void TCustomOrvelDateEdit::userDateRefused(const QDate&) {}

void TCustomOrvelDateEdit::showAcceptedDate() {
    setDate(m_lastAccepted);
}

void TCustomOrvelDateEdit::startFlash() {
    if (isFlashing()) return;
    // Step 1: struck-out font and a disabled control until the first timer tick.
    m_flashStep = 1;
    m_savedEnabled = isEnabled();
    m_savedFont = font();
    QFont struck = m_savedFont;
    struck.setStrikeOut(true);
    setFont(struck);
    setEnabled(false);
    m_flashTimer->start();
}

void TCustomOrvelDateEdit::flashStep() {
    // The first tick restores the font, a blink. The second stops the timer, shows the accepted
    // date and gives back the enabled state saved at the start.
    if (m_flashStep == 1) {
        setFont(m_savedFont);
        m_flashStep = 2;
        return;
    }
    m_flashTimer->stop();
    m_flashStep = 0;
    showAcceptedDate();
    setFont(m_savedFont);
    setEnabled(m_savedEnabled);
}

void TCustomOrvelDateEdit::showCalendar() {
    // The popup and its calendar are built on first use and reused after that.
    if (!m_popup) {
        m_popup = new QFrame(this, Qt::Popup);
        m_popup->setObjectName(QStringLiteral("calendarPopup"));
        m_popup->setFrameStyle(QFrame::Box | QFrame::Plain);
        auto* layout = new QVBoxLayout(m_popup);
        layout->setContentsMargins(1, 1, 1, 1);
        m_calendar = new DropDownCalendar(m_popup);
        layout->addWidget(m_calendar);
        connect(m_calendar, &QCalendarWidget::clicked, this, &TCustomOrvelDateEdit::calendarPicked);
        connect(m_calendar, &QCalendarWidget::activated, this, &TCustomOrvelDateEdit::calendarPicked);
    }
    const QDate current = date();
    m_calendar->setSelectedDate(current.isValid() ? current : QDate::currentDate());
    m_popup->adjustSize();
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    // Popup focus reason, so the edit's focus-out does not count as leaving the control and
    // commits nothing.
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void TCustomOrvelDateEdit::calendarPicked(const QDate& picked) {
    m_popup->hide();
    if (isEnabled() && isVisible() && focusPolicy() != Qt::NoFocus) setFocus(Qt::OtherFocusReason);
    // Records the date shown before the pick, so that a refused pick flashes back to it.
    m_lastAccepted = date();
    showUserDate(picked);
    commitUserDate();
}

QString PeriodMessage(const TCustomOrvelDateEdit& firstDay, const TCustomOrvelDateEdit& lastDay) {
    // The message is built from both edits' raw texts, not from their parsed dates.
    return rules::TypedPeriodMessage(firstDay.text(), lastDay.text());
}

} // namespace controls
