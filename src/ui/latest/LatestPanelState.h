#pragma once

#include <QHash>
#include <QObject>
#include <QRectF>
#include <QUuid>

#include <optional>

namespace tollix {

// The Latest panel's state that its controller and its content share.
// Row frames and the order-menu flag are plain fields: writing them
// redraws nothing.
class LatestPanelState final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool isFloating() const { return m_isFloating; }
    void toggleFloating()
    {
        m_isFloating = !m_isFloating;
        emit isFloatingChanged();
    }
    double arrowFromRight() const { return m_arrowFromRight; }
    void setArrowFromRight(double value)
    {
        if (m_arrowFromRight == value)
            return;
        m_arrowFromRight = value;
        emit arrowChanged();
    }
    bool arrowAtBottom() const { return m_arrowAtBottom; }
    void setArrowAtBottom(bool value)
    {
        if (m_arrowAtBottom == value)
            return;
        m_arrowAtBottom = value;
        emit arrowChanged();
    }
    int showCount() const { return m_showCount; }
    void countShow()
    {
        ++m_showCount;
        emit showCountChanged();
    }
    int collapseRequests() const { return m_collapseRequests; }
    void requestCollapse()
    {
        ++m_collapseRequests;
        emit collapseRequested();
    }
    const std::optional<QUuid> &savedBugID() const { return m_savedBugID; }
    void setSavedBugID(const std::optional<QUuid> &id)
    {
        if (m_savedBugID == id)
            return;
        m_savedBugID = id;
        emit savedBugIDChanged();
    }

    // Frames of the visible rows in the panel's coordinates.
    QHash<QUuid, QRectF> rowFrames;
    bool isOrderMenuOpen = false;

signals:
    void isFloatingChanged();
    void arrowChanged();
    void showCountChanged();
    void collapseRequested();
    void savedBugIDChanged();

private:
    bool m_isFloating = false;
    double m_arrowFromRight = 70;
    bool m_arrowAtBottom = false;
    int m_showCount = 0;
    int m_collapseRequests = 0;
    std::optional<QUuid> m_savedBugID;
};

} // namespace tollix
