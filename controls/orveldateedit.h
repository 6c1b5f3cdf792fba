#pragma once

#include <QDate>
#include <QFont>
#include <QLineEdit>
#include <functional>

class QCalendarWidget;
class QFrame;
class QTimer;
class QToolButton;

namespace controls {

// A date edit: a text box with the mask dd.MM.yyyy, a calendar button and the date value. It remembers
// the last accepted date (the date when the control was entered, or the last one accepted since), asks
// the owner about every date the user commits, and answers a refused date by flashing the text struck
// out and going back to the last accepted date.
//
// A date is committed when the user leaves the control or presses Enter after editing the text, and when
// he picks a date in the calendar. A text that is no date (31.02.2024, a half-typed one) is never
// committed: the user is told so and the text goes back to the last accepted date, as for a date the
// owner refused; an emptied text commits the empty date. Subclasses (the data-aware edit) hook into the
// commit through the protected virtual functions.
class TCustomOrvelDateEdit : public QLineEdit {
    Q_OBJECT

public:
    // Asked for every date the user commits; may change the date or clear accept to refuse it.
    using AcceptUserDateHandler =
        std::function<void(TCustomOrvelDateEdit* sender, QDate& date, bool& accept)>;
    using NotifyHandler = std::function<void(TCustomOrvelDateEdit* sender)>;

    explicit TCustomOrvelDateEdit(QWidget* parent = nullptr);
    ~TCustomOrvelDateEdit() override;

    // The current date; while a flash runs, the last accepted date. An empty text or one that is not a
    // date reads as today with DefaultToday set, else as the null date.
    QDate date() const;
    // Shows the date (a null date empties the text); commits nothing.
    void setDate(const QDate& date);

    QDate lastAcceptedDate() const { return m_lastAccepted; }

    bool defaultToday() const { return m_defaultToday; }
    void setDefaultToday(bool on) { m_defaultToday = on; }

    int buttonWidth() const;
    void setButtonWidth(int width);
    void setButtonIcon(const QIcon& icon);

    bool isFlashing() const { return m_flashStep > 0; }

    // The drop-down calendar, created on first use; null before.
    QCalendarWidget* calendar() const { return m_calendar; }
    void showCalendar();

    // Whether the text shows this date: its digits for a date, no digits at all for the null date.
    bool showsDate(const QDate& date) const;

    static QString formatDate(const QDate& date);
    // Day, month and four-digit year separated by points; anything else is a null date.
    static QDate parseDate(const QString& text);

    AcceptUserDateHandler OnAcceptUserDate;
    NotifyHandler OnUserChangedDate;

    static constexpr int FlashInterval = 500;

protected:
    // Runs the commit of the date in the text: asks OnAcceptUserDate, then accepts or refuses.
    void commitUserDate();
    // Called after a user date was accepted and OnUserChangedDate has run (the data-aware edit writes its
    // field here).
    virtual void userDateAccepted(const QDate& date);
    // Called when OnAcceptUserDate refused a date, before the flash starts.
    virtual void userDateRefused(const QDate& date);
    // Whether the keys may change the text (the data-aware edit also asks its dataset).
    virtual bool canEditText() const;
    // Shows the date the text returns to when a flash ends: the last accepted date (the data-aware edit
    // shows its field's value, which belongs to the row shown now).
    virtual void showAcceptedDate();

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void startFlash();
    void flashStep();
    void calendarPicked(const QDate& date);
    void showUserDate(const QDate& date);
    void layoutButton();

    QToolButton* m_button;
    QFrame* m_popup = nullptr;
    QCalendarWidget* m_calendar = nullptr;
    QTimer* m_flashTimer;
    int m_flashStep = 0;
    QFont m_savedFont;
    bool m_savedEnabled = true;
    QDate m_lastAccepted;
    bool m_defaultToday = false;
};

// The message that refuses a period typed into two date edits (its first and last day), saying what is
// wrong; an empty text when the period is two days in order.
QString PeriodMessage(const TCustomOrvelDateEdit& firstDay, const TCustomOrvelDateEdit& lastDay);

// The program's unbound date edit (period fields of the order-list filter and the print dialog).
class TOrvelDateEdit : public TCustomOrvelDateEdit {
    Q_OBJECT

public:
    explicit TOrvelDateEdit(QWidget* parent = nullptr) : TCustomOrvelDateEdit(parent) {}
};

} // namespace controls
