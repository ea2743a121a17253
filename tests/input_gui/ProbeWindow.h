#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tollix::test {

// A small window of ordinary widgets whose accessibility the tests read: a
// button, a name field, a password field and a label.
class ProbeWindow : public QWidget
{
public:
    ProbeWindow(const QString &title, const QRect &geometry);

    // The centre of a widget in root coordinates.
    static QPoint centreOf(const QWidget *widget);

    QPushButton *button = nullptr;
    QLineEdit *name = nullptr;
    QLineEdit *password = nullptr;
    QLabel *label = nullptr;
};

// Shows a probe window in this process and prints where its widgets are,
// one "<widget> <x> <y>" line each, then "ready"; a "focus <widget>" line on
// its standard input gives that widget the focus. Runs until killed. The
// tests start their own executable this way to have another application.
int runProbeWindowProcess(int argc, char **argv);

} // namespace tollix::test
