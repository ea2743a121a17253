#pragma once

#include "model/InputEvent.h"

#include <QHash>
#include <QPainterPath>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QPlainTextEdit;

namespace tollix {

class DictationMicButton;
class SavedCaptureState;

// The saved-capture panel's card: header, note with dictation, action
// picker and send button, attachment chips and the browser-error list.
// Every hoverable control has a short id; clicks change the state or call
// a callback. The window is transparent outside the card, which leaves
// room for its shadow.
class SavedCaptureView final : public QWidget
{
    Q_OBJECT

public:
    struct Callbacks
    {
        std::function<void()> onSend;
        std::function<void()> onClose;
        std::function<void()> onOpenInWindow;
        std::function<void()> onToggleDictation;
        std::function<void(bool)> onHoldDictation;
        std::function<void(std::optional<QString>)> onSelectMicrophone;
        std::function<void(const InputEvent &)> onCaptureSeparately;
        std::function<void(const InputEvent &)> onMute;
        std::function<void(bool)> onAttachmentToggled;
    };

    SavedCaptureView(SavedCaptureState &state, Callbacks callbacks, QWidget *parent = nullptr);
    ~SavedCaptureView() override;

    SavedCaptureState &state() const { return m_state; }
    // The whole window's size for the state as it stands.
    QSize fittingSize() const;
    QRectF cardRect() const;
    // The card and its connector as they are drawn (window coordinates).
    QPainterPath outline() const;
    // The control under a point of the window, by id; empty for none.
    QString hitTest(const QPointF &at) const;
    // The rectangle of a control, in window coordinates; empty when absent.
    QRectF controlRect(const QString &id) const;
    const QString &hovered() const { return m_hovered; }
    // The hover rule: entering sets the id; leaving clears it only when it
    // still holds that id.
    void setHovered(const QString &id, bool inside);
    // Runs the click of a control.
    void click(const QString &id);
    QString toolTip(const QString &id) const;
    QPlainTextEdit *noteField() const { return m_note; }
    DictationMicButton *micButton() const { return m_mic; }
    bool sendFocused() const { return m_sendFocused; }
    // Return in the note: Shift adds a line feed, plain Return sends.
    void handleNoteReturn(bool shift);
    // The lines note takes in font when wrapped at width, as the note field
    // shows it; an empty note is one line.
    static int noteLineCount(const QString &note, const QFont &font, double width);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Control
    {
        QString id;
        QRectF rect;
    };
    // The middle of the diamond that joins the card to its row.
    QPointF connectorCentre() const;
    QList<Control> controls() const;
    static double noteTextWidth();
    double noteRowHeight() const;
    double errorSectionHeight() const;
    void relayout();
    void syncNote();
    void syncMic();
    void paintHeader(QPainter &painter, const QRectF &card) const;
    void paintNoteRow(QPainter &painter) const;
    void paintAttachments(QPainter &painter) const;
    void paintErrors(QPainter &painter) const;
    // An attachment chip: its kit symbol (when it has one) and title, lit
    // when on, joined to its chevron half on the side joined points to.
    void paintChip(QPainter &painter, const QRectF &rect, const QString &title, bool on,
                   const QString &id, int joined) const;
    const InputEvent *errorForID(const QString &id, QString *suffix) const;

    SavedCaptureState &m_state;
    Callbacks m_callbacks;
    QPlainTextEdit *m_note = nullptr;
    QString m_hovered;
    bool m_sendFocused = false;
    DictationMicButton *m_mic = nullptr;
};

} // namespace tollix
