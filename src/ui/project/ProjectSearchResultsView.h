#pragma once

#include <QWidget>

namespace tollix {

class ProjectSearchController;
class ProjectWindowState;

// The rows of the settings search's results: title and detail, the
// selected row filled, with a border while the list has the keyboard; a
// line saying nothing matches when there is nothing.
class ProjectSearchResultsView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 42;

    ProjectSearchResultsView(ProjectSearchController &search, ProjectWindowState &state,
                             QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QRect rowRect(int index) const;
    // The line shown when nothing matches: the query as typed.
    static QString nothingMatches(const QString &query);

signals:
    // The selected row wants to be in view.
    void scrollRequested(const QRect &rect);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    ProjectSearchController &m_search;
    ProjectWindowState &m_state;
};

} // namespace tollix
