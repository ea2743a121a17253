#include "GalleryPages.h"
#include "GallerySettingsPage.h"

#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "support/FakeSpeechRecognizer.h"
#include "ui/settings/DictationPanel.h"
#include "ui/settings/DictationPanelView.h"

#include <QLabel>

namespace tollix::gallery {

namespace {

bool saveDictation(AppSettings &settings, const std::optional<QString> &typed,
                   const QString &folder, const QString &name)
{
    DictationPanel panel(settings, nullptr);
    auto *view = new DictationPanelView(panel, nullptr);
    if (typed)
        panel.setText(*typed);
    return saveSettingsPage(view, folder, name, 720, ProjectSection::dictation);
}

// The saved vocabulary with the words that dictation only guesses at named
// under the editor, more of them than one line holds.
bool saveGuessedWords(AppSettings &settings, const QString &folder)
{
    const QStringList guessed{
        QStringLiteral("Tollix"),     QStringLiteral("FFmpeg"),  QStringLiteral("Xvfb"),
        QStringLiteral("Kubernetes"), QStringLiteral("GraphQL"), QStringLiteral("Supabase"),
        QStringLiteral("Zustand"),    QStringLiteral("Vitest"),  QStringLiteral("Grafana"),
        QStringLiteral("Traefik"),    QStringLiteral("Tauri"),   QStringLiteral("Nginx")};
    settings.setDictationVocabulary(
        guessed + QStringList{QStringLiteral("PulseAudio"), QStringLiteral("dropdown")});
    auto recognizer = std::make_shared<test::FakeSpeechRecognizer>();
    recognizer->answerAtOnce = guessed;
    DictationPanel panel(settings, nullptr, recognizer);
    auto *view = new DictationPanelView(panel, nullptr);
    if (!waitUntil([&] { return !view->guessedWords()->isHidden(); })) {
        delete view;
        return false;
    }
    return saveSettingsPage(view, folder, QStringLiteral("dictation-guessed-words"), 720,
                            ProjectSection::dictation);
}

bool renderDictation(const QString &folder)
{
    bool ok = true;
    platform::UserDefaults defaults;
    AppSettings settings(defaults);
    ok &= saveDictation(settings, std::nullopt, folder, QStringLiteral("dictation-empty"));
    settings.setDictationVocabulary({QStringLiteral("Tollix")});
    ok &= saveDictation(settings, std::nullopt, folder, QStringLiteral("dictation-one-term"));
    settings.setDictationVocabulary({QStringLiteral("Tollix"), QStringLiteral("FFmpeg"),
                                     QStringLiteral("Xvfb"), QStringLiteral("PulseAudio"),
                                     QStringLiteral("Kubernetes"), QStringLiteral("GraphQL")});
    ok &= saveDictation(settings, std::nullopt, folder, QStringLiteral("dictation-saved"));
    ok &= saveDictation(settings,
                        QStringLiteral("Tollix, FFmpeg, Xvfb\nPulseAudio\n\n  Kubernetes  \n"
                                       "a term far longer than the editor is wide, so that it "
                                       "has to run past the edge of the box"),
                        folder, QStringLiteral("dictation-unsaved-long"));
    ok &= saveGuessedWords(settings, folder);
    return ok;
}

const Page dictation("dictation page", renderDictation);

} // namespace

} // namespace tollix::gallery
