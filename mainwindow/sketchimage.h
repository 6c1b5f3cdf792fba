#pragma once

#include <QImage>
#include <QWidget>

namespace mainwindow {

// The sketch of the details page: one picture drawn centred and in its own proportions, made as big as
// the area allows; the panel behind it shows where the picture does not cover the area.
class TSketchImage : public QWidget {
    Q_OBJECT
public:
    explicit TSketchImage(QWidget* parent = nullptr);

    const QImage& picture() const { return m_picture; }
    void setPicture(const QImage& picture);
    void clear() { setPicture(QImage()); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};

} // namespace mainwindow
