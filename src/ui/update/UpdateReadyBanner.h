#pragma once

#include "update/AppUpdater.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;

namespace tollix {

class KitButton;

// One line at the top of the Bugs window saying that a newer version is
// waiting, with the offer to install it now. Empty (hidden) unless the
// updater has an update to offer and the user has not closed the banner in
// this run.
class UpdateReadyBanner final : public QWidget
{
    Q_OBJECT

public:
    // What the banner says; none when it shows nothing.
    struct Content
    {
        QString title;
        QString detail;
        QString buttonTitle;

        bool operator==(const Content &) const = default;
    };
    static std::optional<Content> content(const AppUpdater::State &state, bool dismissed);

    static constexpr const char *closeToolTip = "Hide until the next launch";

    explicit UpdateReadyBanner(AppUpdater *updater, QWidget *parent = nullptr);

    // The controls, for tests.
    KitButton *mainButton() const { return m_button; }
    KitButton *closeButton() const { return m_close; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *detailLabel() const { return m_detail; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void act();

    QPointer<AppUpdater> m_updater;
    QLabel *m_title;
    QLabel *m_detail;
    KitButton *m_button;
    KitButton *m_close;
};

} // namespace tollix
