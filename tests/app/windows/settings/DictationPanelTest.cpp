// The dictation page: the vocabulary as edited text, its term count, dirty
// state, saving and resetting, the toast, the saved words that dictation
// only guesses at, and the keyboard focus the settings window hands it.

#include "support/FakeSpeechRecognizer.h"
#include "support/ToastRecorder.h"
#include "windows/shell/PlainControls.h"

#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "support/QtTextPrinting.h"
#include "support/WaitFor.h"
#include "ui/kit/OverlayScrollBar.h"
#include "ui/project/ProjectWindowState.h"
#include "ui/settings/DictationPanel.h"
#include "ui/settings/DictationPanelView.h"
#include "ui/settings/SettingsControls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <thread>

using namespace tollix;

namespace {

class DictationPanelTest : public ::testing::Test
{
protected:
    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    test::ToastRecorder toasts;
    std::shared_ptr<test::FakeSpeechRecognizer> recognizer =
        std::make_shared<test::FakeSpeechRecognizer>();
};

// The guessed words' line as the user sees it: empty while hidden.
QString shownGuesses(const DictationPanelView &view)
{
    return view.guessedWords()->isHidden() ? QString() : view.guessedWords()->text();
}

// Answers as the real recogniser does, from a thread of its own, and waits
// until the main thread has taken the answer in, whatever it made of it.
void answerFromItsThread(const test::FakeSpeechRecognizer::Question &question,
                         const QStringList &words)
{
    std::thread([&] { question.answer(words); }).join();
    bool handled = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&handled] { handled = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(test::waitFor([&] { return handled; }));
}

TEST_F(DictationPanelTest, LoadShowsTheStoredTermsClean)
{
    const struct
    {
        QStringList stored;
        const char *text;
        const char *status;
        const char *badge;
    } cases[] = {
        {{}, "", "No custom terms saved", "0 terms"},
        {{"Kubernetes"}, "Kubernetes", "1 term saved", "1 term"},
        {{"Tollix", "ffmpeg", "X11"}, "Tollix\nffmpeg\nX11", "3 terms saved", "3 terms"},
    };
    for (const auto &c : cases) {
        settings.setDictationVocabulary(c.stored);
        DictationPanel panel(settings, &toasts);
        panel.load();
        EXPECT_EQ(panel.text(), QString::fromUtf8(c.text));
        EXPECT_FALSE(panel.isDirty());
        EXPECT_EQ(panel.statusLine(), QString::fromUtf8(c.status));
        EXPECT_EQ(DictationPanel::termCount(panel.terms().size()), QString::fromUtf8(c.badge));
    }
}

TEST_F(DictationPanelTest, EditsSavesAndResets)
{
    DictationPanel panel(settings, &toasts);
    panel.load();
    enum class Step { type, save, reset };
    const struct
    {
        Step step;
        const char *typed;
        const char *text;
        bool dirty;
        qsizetype terms;
        const char *status;
        QStringList stored;
    } steps[] = {
        // Nothing saved yet: reset says so.
        {Step::reset, nullptr, "", false, 0, "No custom terms saved", {}},
        {Step::type,
         "Alpha, beta\nalpha\n\n  Gamma  ",
         "Alpha, beta\nalpha\n\n  Gamma  ",
         true,
         3,
         "Unsaved changes",
         {}},
        {Step::save,
         nullptr,
         "Alpha\nbeta\nGamma",
         false,
         3,
         "3 terms saved",
         {"Alpha", "beta", "Gamma"}},
        // Trailing blanks change no term but make the text differ.
        {Step::type,
         "Alpha\nbeta\nGamma  ",
         "Alpha\nbeta\nGamma  ",
         true,
         3,
         "Unsaved changes",
         {"Alpha", "beta", "Gamma"}},
        {Step::save,
         nullptr,
         "Alpha\nbeta\nGamma",
         false,
         3,
         "3 terms saved",
         {"Alpha", "beta", "Gamma"}},
        {Step::type, "Alpha", "Alpha", true, 1, "Unsaved changes", {"Alpha", "beta", "Gamma"}},
        {Step::reset,
         nullptr,
         "Alpha\nbeta\nGamma",
         false,
         3,
         "Changes reset",
         {"Alpha", "beta", "Gamma"}},
        // Typing the saved text back is clean again.
        {Step::type,
         "Alpha\nbeta\nGamma",
         "Alpha\nbeta\nGamma",
         false,
         3,
         "Changes reset",
         {"Alpha", "beta", "Gamma"}},
        {Step::type, " , \n", " , \n", true, 0, "Unsaved changes", {"Alpha", "beta", "Gamma"}},
        // Saving nothing clears the stored vocabulary.
        {Step::save, nullptr, "", false, 0, "No custom terms saved", {}},
    };
    int index = 0;
    for (const auto &s : steps) {
        switch (s.step) {
        case Step::type:
            panel.setText(QString::fromUtf8(s.typed));
            break;
        case Step::save:
            panel.save();
            break;
        case Step::reset:
            panel.reset();
            break;
        }
        EXPECT_EQ(panel.text(), QString::fromUtf8(s.text)) << index;
        EXPECT_EQ(panel.isDirty(), s.dirty) << index;
        EXPECT_EQ(panel.terms().size(), s.terms) << index;
        EXPECT_EQ(panel.statusLine(), QString::fromUtf8(s.status)) << index;
        EXPECT_EQ(AppSettings(defaults).dictationVocabulary(), s.stored) << index;
        ++index;
    }

    ASSERT_EQ(toasts.shown.size(), 3);
    const Toast &toast = toasts.shown.first();
    EXPECT_EQ(toast.title, QStringLiteral("Dictation vocabulary saved"));
    EXPECT_EQ(toast.subtitle, QStringLiteral("Used from the next dictation on"));
    EXPECT_EQ(toast.position, settings.toastPosition());
    EXPECT_EQ(toast.duration, 1.6);
    EXPECT_FALSE(toast.hasAction());
}

TEST_F(DictationPanelTest, PageFollowsTheEditor)
{
    settings.setDictationVocabulary({QStringLiteral("Tollix")});
    DictationPanel panel(settings, &toasts);
    DictationPanelView view(panel, nullptr);
    EXPECT_EQ(view.editor()->toPlainText(), QStringLiteral("Tollix"));
    EXPECT_EQ(view.badge()->text(), QStringLiteral("1 term"));
    EXPECT_EQ(view.status()->text(), QStringLiteral("1 term saved"));
    EXPECT_FALSE(view.saveButton()->isEnabled());
    EXPECT_FALSE(view.resetButton()->isEnabled());

    view.editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(view.editor(), QStringLiteral(", ffmpeg, tollix"));
    EXPECT_EQ(view.badge()->text(), QStringLiteral("2 terms"));
    EXPECT_EQ(view.status()->text(), QStringLiteral("Unsaved changes"));
    EXPECT_TRUE(view.saveButton()->isEnabled());
    EXPECT_TRUE(view.resetButton()->isEnabled());

    view.saveButton()->click();
    EXPECT_EQ(settings.dictationVocabulary(), QStringList({"Tollix", "ffmpeg"}));
    EXPECT_EQ(view.editor()->toPlainText(), QStringLiteral("Tollix\nffmpeg"));
    EXPECT_EQ(view.status()->text(), QStringLiteral("2 terms saved"));
    EXPECT_FALSE(view.saveButton()->isEnabled());
}

TEST_F(DictationPanelTest, NamesTheSavedWordsTheRecogniserGuessesFromTheirSpelling)
{
    settings.setDictationVocabulary({QStringLiteral("Kubernetes"), QStringLiteral("button")});
    DictationPanel panel(settings, &toasts, recognizer);
    DictationPanelView view(panel, nullptr);
    enum class Step { type, save, reset, answer };
    const QString kubernetes =
        QStringLiteral("Not in the dictionary, guessed from its spelling: Kubernetes");
    const QString both =
        QStringLiteral("Not in the dictionary, guessed from their spelling: Kubernetes, Tollix");
    const struct
    {
        Step step;
        QStringList words;
        // The questions so far, and the terms the last one asked about.
        size_t questions;
        QStringList asked;
        QString line;
    } steps[] = {
        // The page asked about the stored terms as it loaded; the line waits
        // for the answer.
        {Step::answer, {"Kubernetes"}, 1, {"Kubernetes", "button"}, kubernetes},
        // The line is about the saved terms: typing asks nothing, and Reset
        // brings the answer for them back without asking again.
        {Step::type, {"Kubernetes", "button", "Tollix"}, 1, {"Kubernetes", "button"}, kubernetes},
        {Step::reset, {}, 1, {"Kubernetes", "button"}, kubernetes},
        // Saving asks about the new terms; nothing shows until the answer.
        {Step::type, {"Kubernetes", "Tollix"}, 1, {"Kubernetes", "button"}, kubernetes},
        {Step::save, {}, 2, {"Kubernetes", "Tollix"}, {}},
        {Step::answer, {"Kubernetes", "Tollix"}, 2, {"Kubernetes", "Tollix"}, both},
        // Only dictionary words: no line.
        {Step::type, {"button"}, 2, {"Kubernetes", "Tollix"}, both},
        {Step::save, {}, 3, {"button"}, {}},
        {Step::answer, {}, 3, {"button"}, {}},
        // No terms at all need no question.
        {Step::type, {}, 3, {"button"}, {}},
        {Step::save, {}, 3, {"button"}, {}},
    };
    ASSERT_EQ(recognizer->questions.size(), 1u);
    EXPECT_EQ(shownGuesses(view), QString());
    int index = 0;
    for (const auto &s : steps) {
        switch (s.step) {
        case Step::type:
            view.editor()->setPlainText(s.words.join(u'\n'));
            break;
        case Step::save:
            view.saveButton()->click();
            break;
        case Step::reset:
            view.resetButton()->click();
            break;
        case Step::answer:
            answerFromItsThread(recognizer->questions.back(), s.words);
            EXPECT_EQ(panel.guessedWords(), s.words) << index;
            break;
        }
        EXPECT_EQ(recognizer->questions.size(), s.questions) << index;
        EXPECT_EQ(recognizer->questions.back().vocabulary, s.asked) << index;
        EXPECT_EQ(shownGuesses(view), s.line) << index;
        ++index;
    }
}

TEST_F(DictationPanelTest, AnAnswerForAnOlderVocabularyNeverShows)
{
    settings.setDictationVocabulary({QStringLiteral("Blorvex")});
    DictationPanel panel(settings, &toasts, recognizer);
    DictationPanelView view(panel, nullptr);
    panel.setText(QStringLiteral("Kubernetes"));
    panel.save();
    ASSERT_EQ(recognizer->questions.size(), 2u);

    // Late for the loaded terms while the saved ones are still asked about.
    answerFromItsThread(recognizer->questions[0], {QStringLiteral("Blorvex")});
    EXPECT_EQ(panel.guessedWords(), std::nullopt);
    EXPECT_EQ(shownGuesses(view), QString());

    // Late after the answer for the newer terms.
    panel.setText(QStringLiteral("Tollix"));
    panel.save();
    ASSERT_EQ(recognizer->questions.size(), 3u);
    answerFromItsThread(recognizer->questions[2], {QStringLiteral("Tollix")});
    answerFromItsThread(recognizer->questions[1], {QStringLiteral("Kubernetes")});
    EXPECT_EQ(shownGuesses(view),
              QStringLiteral("Not in the dictionary, guessed from its spelling: Tollix"));
}

TEST_F(DictationPanelTest, AnAnswerAfterThePageIsGoneIsDropped)
{
    settings.setDictationVocabulary({QStringLiteral("Blorvex")});
    {
        DictationPanel panel(settings, &toasts, recognizer);
        DictationPanelView view(panel, nullptr);
    }
    ASSERT_EQ(recognizer->questions.size(), 1u);
    answerFromItsThread(recognizer->questions[0], {QStringLiteral("Blorvex")});
}

TEST_F(DictationPanelTest, ALongVocabularyScrollsWithTheKitsThinBar)
{
    QStringList terms;
    for (int i = 0; i < 80; ++i)
        terms.append(QStringLiteral("term%1").arg(i));
    settings.setDictationVocabulary(terms);
    DictationPanel panel(settings, &toasts);
    DictationPanelView view(panel, nullptr);
    view.resize(640, 600);
    view.show();
    ASSERT_TRUE(test::waitFor([&] {
        const auto *bar = view.editor()->findChild<OverlayScrollBar *>();
        return bar && bar->isVisible();
    }));
    EXPECT_EQ(test::plainControls(&view), QStringList());
}

TEST_F(DictationPanelTest, EditorTakesTheWindowsContentFocus)
{
    ProjectWindowState state;
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *elsewhere = new QLineEdit;
    column->addWidget(elsewhere);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    elsewhere->setFocus();

    // Asked for before the page exists: honoured once it is on screen.
    state.requestFocus(ProjectFocusTarget::content);
    DictationPanel panel(settings, &toasts);
    auto *view = new DictationPanelView(panel, &state);
    column->addWidget(view);
    EXPECT_FALSE(state.contentFocusPending());
    EXPECT_TRUE(test::waitFor([&] { return view->editor()->hasFocus(); }));

    // A request for the sidebar leaves the editor alone.
    state.requestFocus(ProjectFocusTarget::sidebar);
    EXPECT_TRUE(view->editor()->hasFocus());

    elsewhere->setFocus();
    state.requestFocus(ProjectFocusTarget::content);
    EXPECT_TRUE(view->editor()->hasFocus());
    EXPECT_FALSE(state.contentFocusPending());

    // Reset hands the keyboard back to the editor too.
    elsewhere->setFocus();
    panel.reset();
    EXPECT_TRUE(view->editor()->hasFocus());
}

} // namespace
