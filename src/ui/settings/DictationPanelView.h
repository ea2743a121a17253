#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace tollix {

class DictationPanel;
class ProjectButton;
class ProjectWindowState;

// The dictation page: the vocabulary's card with its term count, the
// editor with the saved words that dictation only guesses at under it, and
// the footer with the status, Reset and Save. With the window's state it
// takes the keyboard for its editor when the window hands the content pane
// the focus, also for a request made before it was shown.
class DictationPanelView final : public QWidget
{
    Q_OBJECT

public:
    // Loads the stored vocabulary; window may be none (no focus requests).
    DictationPanelView(DictationPanel &panel, ProjectWindowState *window,
                       QWidget *parent = nullptr);

    DictationPanel &panel() const { return m_panel; }
    QPlainTextEdit *editor() const { return m_editor; }
    // Hidden while there are no such words or they are not yet known.
    QLabel *guessedWords() const { return m_guessedWords; }
    QLabel *badge() const { return m_badge; }
    QLabel *status() const { return m_status; }
    ProjectButton *resetButton() const { return m_reset; }
    ProjectButton *saveButton() const { return m_save; }

    void refresh();

private:
    // Spends a pending content focus; true when there was one.
    bool takePendingFocus();
    void focusEditor();

    DictationPanel &m_panel;
    ProjectWindowState *m_window;
    QLabel *m_badge = nullptr;
    QPlainTextEdit *m_editor = nullptr;
    QLabel *m_guessedWords = nullptr;
    QLabel *m_status = nullptr;
    ProjectButton *m_reset = nullptr;
    ProjectButton *m_save = nullptr;
};

} // namespace tollix
