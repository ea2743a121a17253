#pragma once

#include "platform/speech/SpeechRecognizer.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace tollix::test {

// A recogniser that the test answers for: every question about the words it
// guesses waits in questions until the test answers it, in any order, unless
// answerAtOnce holds the answer. Dictation on it hears nothing.
class FakeSpeechRecognizer final : public platform::SpeechRecognizer
{
public:
    struct Question
    {
        QStringList vocabulary;
        WordsHandler answer;
    };

    std::optional<QString> unavailableReason() const override { return std::nullopt; }

    std::shared_ptr<platform::SpeechRecognitionTask> startTask(platform::SpeechTaskOptions,
                                                               Handler) override
    {
        return std::make_shared<DeafTask>();
    }

    void findApproximateWords(QStringList vocabulary, WordsHandler handler) override
    {
        if (answerAtOnce)
            handler(*answerAtOnce);
        else
            questions.push_back({std::move(vocabulary), std::move(handler)});
    }

    std::optional<QStringList> answerAtOnce;
    std::vector<Question> questions;

private:
    class DeafTask final : public platform::SpeechRecognitionTask
    {
    public:
        void append(const platform::AudioBuffer &) override {}
        void endAudio() override {}
        void cancel() override {}
    };
};

} // namespace tollix::test
