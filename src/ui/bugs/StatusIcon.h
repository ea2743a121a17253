#pragma once

#include "model/BugStatus.h"

#include <QColor>
#include <QString>
#include <QWidget>

class QTimer;

namespace tollix {

// A capture's status as a small icon in the list rows: a spinner while it
// is saved or analysed, a symbol otherwise. Takes the size its row gives it.
class StatusIcon final : public QWidget
{
    Q_OBJECT

public:
    // What a status shows: a spinner, or a symbol in a colour.
    struct Look
    {
        bool spinner = false;
        QString symbol;
        QColor color;

        bool operator==(const Look &) const = default;
    };
    static Look look(const BugStatus &status);

    explicit StatusIcon(const BugStatus &status = BugStatus::analyzed(), QWidget *parent = nullptr);

    const BugStatus &status() const { return m_status; }
    void setStatus(const BugStatus &status);

    QSize sizeHint() const override { return {14, 14}; }

    // Draws a spinner turned by degrees into rect.
    static void paintSpinner(QPainter &painter, const QRectF &rect, int degrees,
                             const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateSpinner();

    BugStatus m_status;
    // Runs only while a spinner shows.
    QTimer *m_spin;
    int m_degrees = 0;
};

} // namespace tollix
