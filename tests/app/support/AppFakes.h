#pragma once

#include "ai/AIProvider.h"
#include "app/AppWindows.h"
#include "app/Toast.h"
#include "app/analysis/AnalysisProviders.h"
#include "app/hotkeys/HotKeyRegistry.h"
#include "app/permissions/PermissionProbe.h"
#include "platform/clock/TimerSource.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QPromise>

#include <memory>
#include <optional>

namespace tollix::test {

// Keeps every toast shown.
class FakeToasts final : public ToastSink
{
public:
    void show(const Toast &toast) override { shown.append(toast); }
    QList<Toast> shown;
};

// Grabs that always succeed, except for the combinations another client
// holds; presses call the slot's handler.
class FakeHotKeys final : public HotKeyRegistry
{
public:
    bool registerHotKey(const HotKeyCombo &combo, Slot slot,
                        std::function<void()> handler) override;
    void unregister(Slot slot) override;
    // Presses the slot's key; false when the slot is empty.
    bool press(Slot slot);

    QList<HotKeyCombo> taken;
    QHash<Slot, HotKeyCombo> registered;
    QList<std::pair<Slot, HotKeyCombo>> attempts;

private:
    QHash<Slot, std::function<void()>> m_handlers;
};

class FakePermissions final : public PermissionProbe
{
public:
    bool isGranted(PermissionKind kind) const override { return granted.value(kind); }
    bool wasAsked(PermissionKind kind) const override { return asked.value(kind); }
    bool isWaylandSession() const override { return !unavailable.isEmpty(); }
    QString unavailableReason(PermissionKind kind) const override
    {
        return unavailable.value(kind);
    }
    QString hotKeyUnavailableReason() const override { return hotKeyUnavailable; }

    QHash<PermissionKind, bool> granted;
    QHash<PermissionKind, bool> asked;
    // Kinds this desktop cannot offer, with why; a Wayland session has some.
    QHash<PermissionKind, QString> unavailable;
    QString hotKeyUnavailable;
};

// A provider whose connection tests wait until the test answers them.
class FakeProvider final : public AIProvider
{
public:
    explicit FakeProvider(QString id = QStringLiteral("agent")) : m_id(std::move(id)) {}

    QString id() const override { return m_id; }
    QString displayName() const override { return QStringLiteral("Fake Agent on this computer"); }
    QString modelLabel() const override { return QStringLiteral("fake"); }
    // Takes the video, so analyses sample no frames from the fake clips.
    AIProviderCapabilities capabilities() const override
    {
        AIProviderCapabilities capabilities;
        capabilities.acceptsVideo = true;
        return capabilities;
    }
    QCoro::Task<AIAnalysisResult> analyze(BugAnalysisRequest, ProgressCallback,
                                          CancellationToken) const override;
    QCoro::Task<QString> testConnection() const override;
    QCoro::Task<QStringList> listModels() const override;
    QCoro::Task<void> preflight() const override;

    // The connection tests asked so far, oldest first.
    qsizetype pendingTests() const { return m_tests.size(); }
    void answer(qsizetype test, const QString &text);
    void fail(qsizetype test, const QString &message);

    // The analyses asked so far, oldest first; each waits until the test
    // finishes or fails it.
    qsizetype pendingAnalyses() const { return m_analyses.size(); }
    const BugAnalysisRequest &analysisRequest(qsizetype analysis) const
    {
        return m_requests.at(analysis);
    }
    // The cancellation the analysis was handed.
    const CancellationToken &analysisCancellation(qsizetype analysis) const
    {
        return m_cancellations.at(analysis);
    }
    void finishAnalysis(qsizetype analysis, const AIAnalysisResult &result);
    void failAnalysis(qsizetype analysis, const QString &message);
    void cancelAnalysis(qsizetype analysis);
    // Reports progress through the analysis's callback.
    void reportProgress(qsizetype analysis, const QString &text);

private:
    QString m_id;
    mutable QList<std::shared_ptr<QPromise<QString>>> m_tests;
    mutable QList<std::shared_ptr<QPromise<AIAnalysisResult>>> m_analyses;
    mutable QList<BugAnalysisRequest> m_requests;
    mutable QList<ProgressCallback> m_progress;
    mutable QList<CancellationToken> m_cancellations;
};

// Makes `provider` when it is set and the keyring item it needs, if any,
// is among the stored ones; else nothing.
class FakeProviders final : public AnalysisProviders
{
public:
    std::shared_ptr<const AIProvider>
    makeProvider(const AppSettings &, const QSet<KeychainStore::Key> &stored) const override
    {
        ++made;
        if (needs && !stored.contains(*needs))
            return nullptr;
        return provider;
    }

    std::shared_ptr<FakeProvider> provider;
    std::optional<KeychainStore::Key> needs;
    mutable int made = 0;
};

// Records the windows asked for; the panels a test sets up answer through
// its hooks.
class FakeWindows final : public AppWindows
{
public:
    void showSetupWindow(OnboardingStep step) override { setupSteps.append(step); }
    void showProjectWindow(std::optional<ProjectSection> section) override
    {
        projectSections.append(section);
    }
    void showQuickWindow(const QUuid &id, qint64 number, double) override
    {
        quickWindows.append({id, number});
    }
    void sendQuickWindow(const QUuid &bugID) override
    {
        if (sendQuick)
            sendQuick(bugID);
    }
    QuickCaptureState *openQuickCapture() const override
    {
        return quickCapture ? quickCapture() : nullptr;
    }
    void openMarkupStrip(const QRect &keyRect, const QRect &windowFrame) override
    {
        markupStrips.append({keyRect, windowFrame});
    }
    bool revealInLatest(const CaptureSummary &capture) override
    {
        if (!latestReveal)
            return false;
        latestReveal(capture);
        return true;
    }

    QList<OnboardingStep> setupSteps;
    QList<std::optional<ProjectSection>> projectSections;
    QList<std::pair<QUuid, qint64>> quickWindows;
    QList<std::pair<QRect, QRect>> markupStrips;
    std::function<void(const QUuid &)> sendQuick;
    std::function<QuickCaptureState *()> quickCapture;
    std::function<void(const CaptureSummary &)> latestReveal;
};

// Opens and closes the way the picker does: closing an open one reports it.
class FakeToolWheel final : public ToolWheelPanel
{
public:
    bool isOpen() const override { return open_; }
    void close() override
    {
        if (!open_)
            return;
        open_ = false;
        if (request.closed)
            request.closed();
    }
    void open(const ToolWheelRequest &opened) override
    {
        close();
        request = opened;
        open_ = true;
        ++openings;
    }
    void chooseColor(const QString &hex, std::function<void(const QString &)> changed) override
    {
        colorChooserHex = hex;
        colorChanged = std::move(changed);
    }

    bool open_ = false;
    int openings = 0;
    ToolWheelRequest request;
    std::optional<QString> colorChooserHex;
    std::function<void(const QString &)> colorChanged;
};

// Time that passes only when the test says so.
class ManualTimers final : public platform::TimerSource
{
public:
    std::shared_ptr<platform::ScheduledCall> schedule(double seconds,
                                                      std::function<void()> action) override;
    // Runs, in time order, every call that falls due within seconds.
    void advance(double seconds);
    double now() const { return m_now; }

private:
    struct Call;
    double m_now = 0;
    QList<std::weak_ptr<Call>> m_calls;
};

} // namespace tollix::test
