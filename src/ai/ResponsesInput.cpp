#include "ai/ResponsesInput.h"

#include <QJsonObject>

namespace tollix {

namespace {

QJsonObject inputText(const QString &text)
{
    return {{QStringLiteral("type"), QStringLiteral("input_text")}, {QStringLiteral("text"), text}};
}

QJsonObject inputImage(const QByteArray &jpeg, FrameDetail detail)
{
    return {{QStringLiteral("type"), QStringLiteral("input_image")},
            {QStringLiteral("image_url"),
             QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(jpeg.toBase64())},
            {QStringLiteral("detail"), toText(detail)}};
}

} // namespace

QJsonArray ResponsesInput::content(const ReportPrompt::Texts &prompt, const QString &closing,
                                   const BugAnalysisRequest &request, FrameDetail detail)
{
    QJsonArray items{inputText(prompt.body)};
    for (const SampledFrame &frame : request.frames) {
        items.append(inputText(ReportPrompt::frameCaption(frame, request)));
        items.append(inputImage(frame.jpeg, detail));
    }
    for (const AnnotatedFrame &frame : request.annotatedFrames) {
        items.append(inputText(ReportPrompt::annotatedFrameCaption(frame.annotation)));
        items.append(inputImage(frame.jpeg, FrameDetail::high));
    }
    items.append(inputText(closing));
    return items;
}

QJsonArray ResponsesInput::userMessage(const QJsonArray &content)
{
    return {QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                        {QStringLiteral("content"), content}}};
}

std::optional<QString> ResponsesInput::reasoningEffort(const QString &setting)
{
    const QString lower = setting.toLower();
    if (lower.isEmpty() || lower == u"none")
        return std::nullopt;
    return lower;
}

} // namespace tollix
