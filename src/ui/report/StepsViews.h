#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace tollix {

class KitButton;

class PlainTextField;

// A numbered list of steps for reading and copying.
class StepsReadoutView final : public QWidget
{
public:
    explicit StepsReadoutView(QWidget *parent = nullptr);
    void show(const QList<QString> &steps, const QString &title);

private:
    QLabel *m_heading;
    QVBoxLayout *m_rows;
    QList<QString> m_steps;
};

// Edits a list of steps in place, row by row. Holds no list of its own:
// it shows what read() gives and hands every changed list to write().
// Alt+Up and Alt+Down in a step move it one place.
class StepsEditorView final : public QWidget
{
public:
    StepsEditorView(std::function<QList<QString>()> read,
                    std::function<void(const QList<QString> &)> write, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    // Shows the list as read() gives it now, keeping the fields being typed in.
    void refresh();
    // The controls, for tests.
    QList<PlainTextField *> fields() const { return m_fields; }
    QList<KitButton *> removeButtons() const { return m_removeButtons; }
    KitButton *addButton() const { return m_add; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildRows(qsizetype count);
    void edit(qsizetype index, const QString &text);
    void remove(qsizetype index);
    void move(qsizetype from, qsizetype to);

    std::function<QList<QString>()> m_read;
    std::function<void(const QList<QString> &)> m_write;
    QLabel *m_heading;
    QVBoxLayout *m_rows;
    KitButton *m_add;
    QList<PlainTextField *> m_fields;
    QList<KitButton *> m_removeButtons;
    QList<QWidget *> m_rowWidgets;
};

} // namespace tollix
