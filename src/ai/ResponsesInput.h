#pragma once

#include "ai/BugAnalysisRequest.h"
#include "ai/ReportPrompt.h"
#include "model/FrameDetail.h"

#include <QJsonArray>
#include <QString>

#include <optional>

namespace tollix {

// The input of a responses-style request, which the OpenAI API and the
// ChatGPT back end share: one user message of texts and inline JPEG images.
class ResponsesInput
{
public:
    // The body text; each sampled frame's caption and image at detail; each
    // annotated frame's caption and image, always at high detail; then
    // closing.
    static QJsonArray content(const ReportPrompt::Texts &prompt, const QString &closing,
                              const BugAnalysisRequest &request, FrameDetail detail);
    // [{"role": "user", "content": content}].
    static QJsonArray userMessage(const QJsonArray &content);

    // The effort to send in lower case, as the services accept it; nothing
    // for an empty setting or "none" in any letter case.
    static std::optional<QString> reasoningEffort(const QString &setting);

    ResponsesInput() = delete;
};

} // namespace tollix
