#pragma once

#include "ai/AIAnalysisResult.h"
#include "ai/AIProviderCapabilities.h"
#include "ai/BugAnalysisRequest.h"
#include "model/CancellationToken.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>

namespace tollix {

// Receives one short status text at a time while an analysis works. It may
// be called on the thread that runs the analysis or on a worker thread that
// the analysis handed blocking work to, so it should only pass the text on
// (to the main thread, say).
using ProgressCallback = std::function<void(const QString &)>;

// An AI back end that turns a capture into a report. A provider is immutable
// once made and may be used by several tasks at once from any thread; callers
// hold it in a shared pointer that outlives the tasks they start. The
// asynchronous operations fail with AIProviderError, or pass the platform's
// own errors (transport, file system, JSON parsing) through; cancellation
// always ends in CancellationError, which no provider turns into an error of
// its own.
class AIProvider
{
public:
    virtual ~AIProvider() = default;

    // Stable id: "agent", "openai", "chatgpt" or "gemini".
    virtual QString id() const = 0;
    // Shown to the user and used in progress and log texts.
    virtual QString displayName() const = 0;
    // Stored as the model of each analysis.
    virtual QString modelLabel() const = 0;
    virtual AIProviderCapabilities capabilities() const = 0;

    // Analyses one request; calls progress as often as it likes.
    virtual QCoro::Task<AIAnalysisResult> analyze(BugAnalysisRequest request,
                                                  ProgressCallback progress,
                                                  CancellationToken cancellation) const = 0;
    // Checks that the back end is reachable and usable; a one-line status.
    virtual QCoro::Task<QString> testConnection() const = 0;
    // The model ids the back end offers.
    virtual QCoro::Task<QStringList> listModels() const = 0;
    // Fails when the back end cannot be used right now (missing credentials,
    // not signed in); called before any frame is extracted.
    virtual QCoro::Task<void> preflight() const = 0;
};

} // namespace tollix
