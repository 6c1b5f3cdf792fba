#pragma once

#include <QScrollArea>

namespace mainwindow {

// A band of fixed height across a window (the details page's header) that scrolls sideways when the
// window is narrower than its content needs: the content keeps its minimum width, nothing in it is
// squeezed onto its neighbour, and the band grows by the scroll bar's height while the bar shows, so
// the content keeps its full height too.
class TBandScrollArea : public QScrollArea {
    Q_OBJECT
public:
    TBandScrollArea(QWidget* band, int height, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitHeight();
    int m_height;
};

} // namespace mainwindow
