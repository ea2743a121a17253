#pragma once

#include "app/ports/SourcePickerPort.h"

#include <QList>

namespace tollix::test {

// The source picker's port over a fixed listing, for the tests of its rules:
// it answers a listing later, as one made off the main thread arrives, and
// keeps the starts it was asked for.
class FakeSourcePickerPort final : public SourcePickerPort
{
public:
    // None: the listing fails with loadError.
    std::optional<AvailableContent> content;
    QString loadError;
    QString rememberedKey;
    QList<CaptureSource> started;
    int pointings = 0;

    void listAvailableContent(QObject *context, std::function<void(const Listing &)> done) override
    {
        QMetaObject::invokeMethod(
            context,
            [done = std::move(done), listing = Listing{content, loadError}] { done(listing); },
            Qt::QueuedConnection);
    }
    QString rememberedSourceKey() const override { return rememberedKey; }
    bool screenRecordingPermitted() const override { return true; }
    QString screenRecordingMissingText() const override { return {}; }
    void startRecording(const CaptureSource &source) override { started.append(source); }
    void startRecordingByPointing() override { ++pointings; }
};

} // namespace tollix::test
