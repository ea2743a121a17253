#pragma once

#include "model/BugStatus.h"

#include <QImage>
#include <QWidget>

#include <optional>

class QTimer;

namespace tollix {

class ThumbnailCache;

// A capture's thumbnail on a rounded placeholder, loaded through the shared
// thumbnail cache when it shows and whenever its file changes. Until a new
// image arrives the previous one stays; without a file the placeholder shows
// at once: a spinner while the capture is being saved, else a film symbol.
// Takes the size its row gives it.
class ThumbnailView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal cornerRadius = 6;

    explicit ThumbnailView(QWidget *parent = nullptr, ThumbnailCache *cache = nullptr);

    const std::optional<QString> &path() const { return m_path; }
    void setPath(const std::optional<QString> &path);
    const BugStatus &status() const { return m_status; }
    void setStatus(const BugStatus &status);
    const QImage &image() const { return m_image; }

    QSize sizeHint() const override { return {64, 40}; }

signals:
    void imageChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void load();
    void setImage(const QImage &image);
    bool showsSpinner() const;
    void updateSpinner();

    ThumbnailCache *m_cache;
    std::optional<QString> m_path;
    BugStatus m_status = BugStatus::analyzed();
    QImage m_image;
    // Answers for an earlier file are dropped.
    quint64 m_generation = 0;
    QTimer *m_spin;
    int m_degrees = 0;
};

} // namespace tollix
