#pragma once

#include "datasourcelink.h"
#include "popupformoptions.h"

#include "core/event.h"
#include "db/dataset.h"

#include <QIcon>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QTimer;
class QToolButton;

namespace controls::lookupsearch {
struct Match;
}

namespace controls {

class TEditForDBLookup;
class TPopUpForm;

// What the lookup edit shows when its key is not in the looked-up table.
enum TOrvelDBValueVariant {
    rxufNone,           // nothing
    rxufLastSuccessful, // the row the looked-up table stands on
    rxufOriginal,       // the key itself
};

// A text box with a drop-down button that looks values up in a table while the user types. It holds a
// key (a value of the looked-up table's key field, kept as text) and shows the display field of that
// key's row; the user may also type text that matches no row.
//
// While the user types, a list of the table's rows drops down under the box; half a second after the
// typing pauses it moves to the first row whose display value starts with (or holds) the typed text,
// letters compared without regard to case, and optionally shows only the rows that hold it. A row is
// taken with Enter or a click: the key becomes that row's key. Typed text that is not exactly a row's
// value leaves the edit without a key; with OnlyFromListValues such text is struck out instead and the
// shown text goes back to the key's when the user leaves the edit.
//
// The edit can be bound to a field of a dataset, whose value is then the key.
class TOrvelCustomDBLookupEdit : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int searchDelay READ searchDelay WRITE setSearchDelay)

public:
    // The edit's events take any number of listeners, in the order of db::Dataset's events.
    using NotifyEvent = core::Event<TOrvelCustomDBLookupEdit*>;
    // Raised first for every character typed; a listener may change the character or empty it to drop
    // the key.
    using KeyPressEvent = core::Event<TOrvelCustomDBLookupEdit*, QString&>;
    using CellPropsEvent = core::Event<TOrvelCustomDBLookupEdit*, const db::Field&, QFont&, QColor&>;

    // The pause after typing before the list is searched, in milliseconds.
    static constexpr int SearchDelay = 500;

    explicit TOrvelCustomDBLookupEdit(QWidget* parent = nullptr);
    ~TOrvelCustomDBLookupEdit() override;

    // --- the bound field (optional). A data source on the looked-up dataset throws core::DbError.
    db::DataSource* dataSource() const { return m_dataLink.dataSource(); }
    void setDataSource(db::DataSource* source);
    const QString& dataField() const { return m_dataField; }
    void setDataField(const QString& name);

    // --- the looked-up table: its key field and its display fields (separated by ";"), of which the one
    // at LookupDisplayIndex is shown and searched.
    db::DataSource* lookupSource() const { return m_lookupLink.dataSource(); }
    void setLookupSource(db::DataSource* source);
    const QString& lookupField() const { return m_lookupField; }
    void setLookupField(const QString& name);
    const QString& lookupDisplay() const { return m_lookupDisplay; }
    void setLookupDisplay(const QString& names);
    int lookupDisplayIndex() const { return m_displayIndex; }
    void setLookupDisplayIndex(int index);

    // The key text that stands for "no key".
    const QString& emptyValue() const { return m_emptyValue; }
    void setEmptyValue(const QString& value);
    QColor emptyItemColor() const { return m_emptyItemColor; }
    void setEmptyItemColor(const QColor& color) { m_emptyItemColor = color; }
    TOrvelDBValueVariant unfindedValue() const { return m_unfindedValue; }
    void setUnfindedValue(TOrvelDBValueVariant value);

    // --- behaviour
    bool directInput() const { return m_directInput; }
    void setDirectInput(bool on);
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool on);
    bool onlyFromListValues() const { return m_onlyFromListValues; }
    void setOnlyFromListValues(bool on);
    bool useFilterFeature() const { return m_useFilterFeature; }
    void setUseFilterFeature(bool on) { m_useFilterFeature = on; }
    bool searchOnlyFromBegin() const { return m_searchOnlyFromBegin; }
    void setSearchOnlyFromBegin(bool on) { m_searchOnlyFromBegin = on; }
    bool filterOnlyFromBegin() const { return m_filterOnlyFromBegin; }
    void setFilterOnlyFromBegin(bool on) { m_filterOnlyFromBegin = on; }

    // --- the list and the button
    int dropDownCount() const { return m_options.dropDownCount; }
    void setDropDownCount(int rows) { m_options.dropDownCount = rows; }
    int dropDownWidth() const { return m_options.dropDownWidth; }
    void setDropDownWidth(int width) { m_options.dropDownWidth = width; }
    // Without columns of its own the list then shows every visible field of the table.
    bool displayAllFields() const { return m_displayAllFields; }
    void setDisplayAllFields(bool on);
    const TPopUpFormOptions& popUpFormOptions() const { return m_options; }
    void setPopUpFormOptions(const TPopUpFormOptions& options);
    int buttonWidth() const { return m_buttonWidth; }
    void setButtonWidth(int width);
    QIcon glyph() const { return m_glyph; }
    // A null icon gives the button its own arrow back.
    void setGlyph(const QIcon& icon);

    // --- values: the key (null when the key text is EmptyValue, else the key text) and the shown text
    QVariant keyValue() const;
    void setKeyValue(const QVariant& value);
    QString text() const;
    // Changes only the text; the key stays.
    void setText(const QString& text);
    // The key was found in the looked-up table.
    bool found() const { return m_found; }
    // The looked-up table is open and the key and display fields are known.
    bool isReady() const { return m_ready; }

    // --- parts
    TEditForDBLookup* edit() const { return m_edit; }
    QToolButton* button() const { return m_button; }
    TPopUpForm* popUpForm() const { return m_popup; }
    bool popupVisible() const;
    QTimer* searchTimer() const { return m_searchTimer; }
    // The pause after typing before the list is searched (SearchDelay unless changed), in milliseconds.
    int searchDelay() const;
    void setSearchDelay(int ms);

    NotifyEvent OnChangedText;      // the shown text changed
    NotifyEvent OnChangedKeyValue;  // the key changed
    NotifyEvent OnChangedDataField; // the edit wrote the bound field
    NotifyEvent OnSelect;           // a row was taken from the list
    NotifyEvent OnClosePopup;
    NotifyEvent OnButtonClick;
    KeyPressEvent OnUTF8KeyPress;
    CellPropsEvent OnGetGridCellProps;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    db::Dataset* lookupDataset() const { return m_lookupLink.dataSet(); }
    db::Field* displayField() const;
    db::Field* boundField() const;
    bool buttonEnabled() const;
    void updateEnabledState();
    void layoutParts();
    void fire(const NotifyEvent& event);

    // The key, the found flag and the shown text.
    void resolveLookupFields();
    void resolveKey();
    bool locateKey(const QString& keyText);
    void setKeyText(const QString& keyText);
    void forgetKey();
    void refreshDisplay();
    void showText(const QString& text);
    void setStrikeOut(bool on);

    // Typing and searching.
    void textEdited();
    void search();
    controls::lookupsearch::Match searchList(const QString& text);
    void installFilter();
    void removeFilter();

    // The list.
    void openPopup();
    void closePopup();
    void togglePopup();
    void selectFromList();
    void takeCurrentRow();
    void moveList(int rows);

    // Events of the text box and the button.
    bool keyDown(QKeyEvent* event);
    bool wantsKey(const QKeyEvent* event) const;
    bool typedCharacter(QKeyEvent* event);
    void escape();
    void mouseDown();
    void exit(QFocusEvent* event);
    void buttonClick();

    TEditForDBLookup* m_edit;
    QToolButton* m_button;
    TPopUpForm* m_popup;
    QTimer* m_searchTimer;
    TDataSourceLink m_dataLink;
    core::Subscription m_gridCellProps; // the popup grid's cell colours, passed on as this edit's event
    TDataSourceLink m_lookupLink;
    std::vector<core::Subscription> m_linkEvents; // to the two links' events

    QString m_dataField;
    QString m_lookupField;
    QString m_lookupDisplay;
    int m_displayIndex = 0;
    QString m_emptyValue;
    QColor m_emptyItemColor;
    TOrvelDBValueVariant m_unfindedValue = rxufNone;
    bool m_directInput = true;
    bool m_readOnly = false;
    bool m_onlyFromListValues = false;
    bool m_useFilterFeature = false;
    bool m_searchOnlyFromBegin = true;
    bool m_filterOnlyFromBegin = false;
    bool m_displayAllFields = false;
    int m_buttonWidth;
    QIcon m_glyph;
    TPopUpFormOptions m_options;

    QString m_keyText;
    bool m_found = false;
    QStringList m_displayNames;
    std::optional<QVariant> m_savedValue; // the bound field's value before the edit wrote it
    bool m_ready = false;
    bool m_opening = false;

    // The looked-up table's control filter while the list is open: the one it had before, and whether
    // the list's own narrows it now.
    db::Dataset* m_filterDataset = nullptr;
    db::Dataset::FilterFn m_savedFilter;
    bool m_filterInstalled = false;
    QString m_filterText;
};

// The program's lookup edit (the customer fields of the order details).
class TOrvelDBLookupEdit : public TOrvelCustomDBLookupEdit {
    Q_OBJECT

public:
    explicit TOrvelDBLookupEdit(QWidget* parent = nullptr) : TOrvelCustomDBLookupEdit(parent) {}
};

} // namespace controls
