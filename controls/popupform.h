#pragma once

#include <QWidget>

class QLabel;
class QStackedLayout;

namespace controls {

class TPopUpGrid;

// The window of the lookup edit's list: a borderless window above the program's windows that never
// takes the focus, holding the list grid and, while a search is pending, a centred hourglass in its
// place.
class TPopUpForm : public QWidget {
    Q_OBJECT
public:
    explicit TPopUpForm(QWidget* owner);

    TPopUpGrid* grid() const { return m_grid; }
    QLabel* hourGlass() const { return m_hourGlass; }

    void showHourGlass();
    void showGrid();
    bool hourGlassShown() const;

    // The mouse pointer is over the shown list.
    bool containsMouse() const;

private:
    TPopUpGrid* m_grid;
    QLabel* m_hourGlass;
    QStackedLayout* m_stack;
};

} // namespace controls
