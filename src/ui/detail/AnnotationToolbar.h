#pragma once

#include "model/ShapeKind.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLineEdit;
class QPushButton;
class QSlider;

namespace tollix {

class AnnotationEditor;
class KitButton;

// The controls shown instead of the transport while a frame is drawn on:
// tool, colour, stroke width, undo, clear, the note, Cancel and Save.
class AnnotationToolbar : public QWidget
{
    Q_OBJECT

public:
    struct Tool
    {
        ShapeKind kind;
        const char *symbol;
        const char *tooltip;
    };
    struct Swatch
    {
        const char *name;
        const char *hex;
    };
    static const QList<Tool> &tools();
    static const QList<Swatch> &swatches();
    static constexpr double minimumWidth = 2;
    static constexpr double maximumWidth = 14;

    AnnotationToolbar(AnnotationEditor &editor, std::function<void()> onSave,
                      std::function<void()> onCancel, QWidget *parent = nullptr);

    KitButton *toolButton(ShapeKind kind) const;
    QAbstractButton *swatchButton(const QString &hex) const;
    KitButton *undoButton() const { return m_undo; }
    KitButton *clearButton() const { return m_clear; }
    QSlider *widthSlider() const { return m_width; }
    QLineEdit *noteField() const { return m_note; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *saveButton() const { return m_save; }

private:
    void sync();

    AnnotationEditor &m_editor;
    QList<KitButton *> m_tools;
    QList<QAbstractButton *> m_swatches;
    QSlider *m_width;
    KitButton *m_undo;
    KitButton *m_clear;
    QLineEdit *m_note;
    QPushButton *m_cancel;
    QPushButton *m_save;
};

} // namespace tollix
