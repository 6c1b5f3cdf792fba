#pragma once

#include <QLineEdit>
#include <functional>

namespace controls {

// The text box of the lookup edit. Its keys, its mouse presses and its losing the focus go to the lookup
// edit first; a key the edit takes is not seen by the text box (nor, while the list is open, by the
// window's shortcuts).
class TEditForDBLookup : public QLineEdit {
    Q_OBJECT
public:
    explicit TEditForDBLookup(QWidget* parent = nullptr);

    // A key was pressed; true when the lookup edit took it.
    std::function<bool(QKeyEvent* event)> OnKeyDown;
    // Whether the lookup edit wants a key before the window's shortcuts see it.
    std::function<bool(const QKeyEvent* event)> OnWantsKey;
    // A mouse button was pressed on the text box (the text box handles it afterwards).
    std::function<void(QMouseEvent* event)> OnMouseDown;
    // The text box lost the focus.
    std::function<void(QFocusEvent* event)> OnExit;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace controls
