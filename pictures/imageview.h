#pragma once

#include <QImage>
#include <QWidget>

namespace pictures {

// Shows one picture centred in its area and in its own proportions: a picture bigger than the area is
// made smaller to fit; with `stretch` a smaller one is also made bigger to fill it. Where the picture
// does not cover the area the background shows through.
class TImageView : public QWidget {
    Q_OBJECT

public:
    explicit TImageView(bool stretch, QWidget* parent = nullptr);

    const QImage& image() const { return m_image; }
    void setImage(const QImage& image);
    void clear() { setImage(QImage()); }

    // A number the owner keeps with the view (the frame: which of its pictures is shown).
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Where the picture is drawn in an area of that size.
    QRect pictureRect(const QSize& area) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    bool m_stretch;
    int m_tag = -1;
};

} // namespace pictures
