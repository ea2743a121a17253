#pragma once

#include "model/BugCapture.h"
#include "ui/bugs/BugRowContent.h"

#include <QAbstractListModel>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QSize>
#include <QString>
#include <QUuid>

#include <optional>

namespace tollix {

class AppModel;
class ThumbnailCache;

// The captures of the selected project as the bug list shows them, in the
// order the model gives them (the list neither sorts nor groups), with the
// list's title, empty state, row menu and delete confirmation. Rows keep
// their texts worked out once; thumbnails are asked of the shared cache only
// for the rows that paint, and a small cache of row-sized images keeps
// scrolling back cheap.
class BugListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    // Row-sized thumbnails kept at once, in kilobytes.
    static constexpr int thumbnailBudgetKB = 48 * 1024;

    enum Role { IdRole = Qt::UserRole + 1 };

    enum class MenuAction { reanalyze, reveal, remove };
    struct MenuEntry
    {
        // None for the divider.
        std::optional<MenuAction> action;
        QString text;
        bool enabled = true;
        bool destructive = false;
        bool operator==(const MenuEntry &) const = default;
    };

    // cache: the shared thumbnail cache unless given.
    explicit BugListModel(AppModel &model, ThumbnailCache *cache = nullptr,
                          QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    const BugCapture &capture(int row) const { return m_rows.at(row).capture; }
    const BugRowContent &content(int row) const { return m_rows.at(row).content; }
    const std::optional<QString> &thumbnailPath(int row) const { return m_rows.at(row).thumbnail; }
    // -1 when the capture is not listed.
    int rowOf(const QUuid &id) const { return m_rowOfID.value(id, -1); }
    // Whether any listed capture shows a spinner.
    bool hasSpinners() const { return m_spinners > 0; }

    // The row's thumbnail at size, null until it has been decoded; the first
    // call for a row starts its decoding.
    QImage thumbnail(int row, QSize size);

    // The project's name; "Bugs" without one.
    const QString &title() const { return m_title; }
    bool isEmpty() const { return m_rows.isEmpty(); }
    static QString emptyTitle() { return QStringLiteral("No bugs captured"); }
    QString emptyDescription() const;

    static QList<MenuEntry> menu(const BugCapture &capture);
    void perform(MenuAction action, const QUuid &id);

    // The capture waiting for the delete confirmation.
    const std::optional<BugCapture> &deleteCandidate() const { return m_deleteCandidate; }
    static QString deleteQuestion() { return QStringLiteral("Delete this bug capture?"); }
    void confirmDelete();
    void cancelDelete();

signals:
    void titleChanged();
    void emptyStateChanged();
    void deleteCandidateChanged();

private:
    struct Row
    {
        BugCapture capture;
        BugRowContent content;
        std::optional<QString> thumbnail;
    };

    Row makeRow(const BugCapture &capture) const;
    void rebuild();
    void updateTitle();
    void countSpinners();
    void thumbnailLoaded(const QString &path);
    void forgetThumbnail(const QString &path);

    AppModel &m_model;
    ThumbnailCache &m_cache;
    QList<Row> m_rows;
    QHash<QUuid, int> m_rowOfID;
    // Each capture's thumbnail lies in its own folder.
    QHash<QString, int> m_rowOfThumbnail;
    int m_spinners = 0;
    QString m_title;
    std::optional<BugCapture> m_deleteCandidate;

    // Row-sized images by file and size; files asked of the shared cache and
    // files that could not be decoded (tried again after the next rebuild).
    QCache<QString, QImage> m_images{thumbnailBudgetKB};
    QSet<QString> m_loading;
    QSet<QString> m_unreadable;
    bool m_requesting = false;
};

} // namespace tollix
