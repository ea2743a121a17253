#pragma once

#include "app/AppWindows.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace tollix {

// The application's windows by id ("bugs", "setup", "sourcePicker",
// "project"), each made the first time it is asked for by the factory
// registered under its id, then kept and brought to the front. Main thread.
class ShellWindows final : public QObject, public AppWindows
{
    Q_OBJECT

public:
    using Factory = std::function<QWidget *()>;

    explicit ShellWindows(QObject *parent = nullptr);
    ~ShellWindows() override;

    void registerWindow(const QString &id, Factory factory);
    // The window with id, made now when it does not exist yet; none when no
    // factory is registered for it.
    QWidget *window(const QString &id);
    // Brings the window to the front; false (and logged) when there is none.
    bool show(const QString &id);
    QWidget *existingWindow(const QString &id) const { return m_windows.value(id); }

    // The floating panels the model asks for, which the application makes
    // and keeps itself; a hook left unset is a panel that is not there.
    struct Panels
    {
        std::function<void(const QUuid &id, qint64 number, double bufferSeconds)> showQuickWindow;
        std::function<void(const QUuid &bugID)> sendQuickWindow;
        std::function<QuickCaptureState *()> openQuickCapture;
        std::function<void(const QRect &keyRect, const QRect &windowFrame)> openMarkupStrip;
        std::function<void(const CaptureSummary &)> revealInLatest;
    };
    Panels &panels() { return m_panels; }

    void showSetupWindow(OnboardingStep step) override;
    void showProjectWindow(std::optional<ProjectSection> section) override;
    void showQuickWindow(const QUuid &id, qint64 number, double bufferSeconds) override;
    void sendQuickWindow(const QUuid &bugID) override;
    QuickCaptureState *openQuickCapture() const override;
    void openMarkupStrip(const QRect &keyRect, const QRect &windowFrame) override;
    bool revealInLatest(const CaptureSummary &capture) override;

signals:
    // Tells the setup window which step to show, one event-loop turn after
    // it came up.
    void onboardingStepRequested(OnboardingStep step);
    void projectSectionRequested(std::optional<ProjectSection> section);

private:
    QHash<QString, Factory> m_factories;
    QHash<QString, QPointer<QWidget>> m_windows;
    Panels m_panels;
};

} // namespace tollix
