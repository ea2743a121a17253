#pragma once

#include <QWidget>

class QLineEdit;
class QScrollArea;

namespace tollix {

class ProjectSearchController;
class ProjectSearchResultsView;
class ProjectWindowState;

// The settings window's search over the whole window: a panel near the top
// with the query field and the results, and around it an invisible layer
// whose press closes the search.
class ProjectSearchView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 470;
    static constexpr int panelTop = 51;

    ProjectSearchView(ProjectSearchController &search, ProjectWindowState &state,
                      QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    ProjectSearchResultsView *results() const { return m_results; }
    QRect panelRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void focusChanged();

    ProjectSearchController &m_search;
    ProjectWindowState &m_state;
    QWidget *m_panel = nullptr;
    QLineEdit *m_field = nullptr;
    QScrollArea *m_scroll = nullptr;
    ProjectSearchResultsView *m_results = nullptr;
};

} // namespace tollix
