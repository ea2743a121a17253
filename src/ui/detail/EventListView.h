#pragma once

#include "model/InputEvent.h"

#include <QAbstractListModel>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QListView;
class QTimer;

namespace tollix {

class PlayerController;

// The rows of the event list: the shown events and which one the playhead
// is at.
class EventListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { activeRole = Qt::UserRole + 1, eventIndexRole };

    using QAbstractListModel::QAbstractListModel;

    void setEvents(const QList<InputEvent> &events);
    // Returns whether the active row changed.
    bool setCurrentTime(double seconds);
    const QList<InputEvent> &shown() const { return m_shown; }
    const std::optional<QUuid> &activeID() const { return m_activeID; }
    std::optional<int> activeRow() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<InputEvent> m_shown;
    std::optional<QUuid> m_activeID;
};

// The scrolling list of a capture's input events beside the player: when
// each happened, its kind and what it was. The row at the playhead is
// highlighted and, while playing, kept in the middle of the list; a click
// on a row asks to move the video to just before its event.
class EventListView : public QWidget
{
    Q_OBJECT

public:
    explicit EventListView(std::function<void(double)> onSelect, QWidget *parent = nullptr);

    void setEvents(const QList<InputEvent> &events);
    void setPlayhead(double currentTime, bool isPlaying);
    EventListModel &model() const { return *m_model; }
    QListView &list() const { return *m_list; }
    bool showsEmptyState() const;
    QString emptyDescription() const;
    // Whether the empty list speaks of a Wayland session; the session Tollix
    // runs in by default.
    void setWaylandSession(bool wayland);

private:
    std::function<void(double)> m_onSelect;
    EventListModel *m_model;
    QListView *m_list;
    QWidget *m_empty;
    QLabel *m_emptyDescription;
};

// The event list bound to the clip player: it follows the player's time ten
// times a second while on screen, and a row click pauses and seeks there.
class PlayerEventListView : public EventListView
{
    Q_OBJECT

public:
    PlayerEventListView(PlayerController &player, QWidget *parent = nullptr);

    // Reads the player now.
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    PlayerController &m_player;
    QTimer *m_timer;
};

} // namespace tollix
