#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace tollix {

// The capture bar's menu of microphones: "No audio" and one entry per input
// device, a check mark on the one in use. A pick hands the device's id (none
// for "No audio") to onPick, then asks to close.
class AudioSourceMenu : public QWidget
{
    Q_OBJECT

public:
    struct Device
    {
        QString id;
        QString name;
    };

    struct Entry
    {
        // The hover key: the device's id, "none" for "No audio".
        QString key;
        QString label;
        std::optional<QString> id;
        bool selected = false;
    };

    static constexpr int cardWidth = 190;
    static constexpr int sideMargin = 20;
    static constexpr int bottomMargin = 36;
    static constexpr int entryHeight = 30;

    static QList<Entry> entries(const QList<Device> &devices,
                                const std::optional<QString> &selectedID);
    static QColor textColor(bool selected, bool hovered);
    // The window's size for that many entries ("No audio" included).
    static QSize sizeFor(qsizetype entryCount);

    AudioSourceMenu(QList<Device> devices, std::optional<QString> selectedID,
                    QWidget *parent = nullptr);

    std::function<void(const std::optional<QString> &id)> onPick;
    std::function<void()> onClose;

    const QList<Entry> &shownEntries() const { return m_entries; }
    const std::optional<QString> &hovered() const { return m_hovered; }
    // The entry at a point of the window.
    std::optional<qsizetype> entryAt(QPointF point) const;
    void pick(qsizetype index);
    // The card as it is drawn (window coordinates).
    QPainterPath outline() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRectF entryRect(qsizetype index) const;

    QList<Entry> m_entries;
    std::optional<QString> m_hovered;
};

} // namespace tollix
