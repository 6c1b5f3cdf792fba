#pragma once

#include <QLabel>

namespace mainwindow {

// A line that names the filters switched on while the bar holding their switches is out of sight (a
// narrow window puts it behind the tool bar's "»" button), so that a filtered list is never taken for the
// whole list.
class TActiveFilterLine : public QLabel {
    Q_OBJECT
public:
    // `bar`: the filter bar, a widget of a tool bar.
    TActiveFilterLine(QWidget* bar, QWidget* parent = nullptr);

    // The filters switched on, as the line names them; empty when none is.
    void setFilters(const QStringList& filters);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool barInSight() const;
    void refresh();

    QWidget* m_bar;
    QStringList m_filters;
};

} // namespace mainwindow
