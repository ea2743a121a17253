#include "ProbeWindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <unistd.h>

namespace tollix::test {

ProbeWindow::ProbeWindow(const QString &title, const QRect &geometry)
{
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    button = new QPushButton(QStringLiteral("Save report"));
    button->setAccessibleDescription(QStringLiteral("Saves the report"));
    name = new QLineEdit;
    name->setPlaceholderText(QStringLiteral("Your name"));
    name->setText(QStringLiteral("Ada Lovelace"));
    password = new QLineEdit;
    password->setEchoMode(QLineEdit::Password);
    label = new QLabel(QStringLiteral("token=abcdefgh"));
    for (QWidget *widget : {static_cast<QWidget *>(button), static_cast<QWidget *>(name),
                            static_cast<QWidget *>(password), static_cast<QWidget *>(label)})
        layout->addWidget(widget);
    setGeometry(geometry);
}

QPoint ProbeWindow::centreOf(const QWidget *widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

int runProbeWindowProcess(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int x = arguments.value(2).toInt();
    const int y = arguments.value(3).toInt();
    ProbeWindow window(QStringLiteral("Accessible probe"), QRect(x, y, 320, 220));
    window.show();
    // Positions are known once the window is mapped and laid out.
    QTimer::singleShot(200, [&window] {
        const struct
        {
            const char *name;
            const QWidget *widget;
        } widgets[] = {{"button", window.button},
                       {"name", window.name},
                       {"password", window.password},
                       {"label", window.label}};
        for (const auto &w : widgets) {
            const QPoint centre = ProbeWindow::centreOf(w.widget);
            std::printf("%s %d %d\n", w.name, centre.x(), centre.y());
        }
        std::printf("ready\n");
        std::fflush(stdout);
    });
    // "focus <widget>" lines on standard input move the keyboard focus.
    const QHash<QString, QWidget *> focusable{{QStringLiteral("button"), window.button},
                                              {QStringLiteral("name"), window.name},
                                              {QStringLiteral("password"), window.password}};
    QByteArray pending;
    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t size = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (size <= 0) {
            commands.setEnabled(false);
            return;
        }
        pending.append(buffer, size);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QStringList words = QString::fromUtf8(pending.left(end)).split(u' ');
            pending.remove(0, end + 1);
            if (words.value(0) == u"focus" && focusable.contains(words.value(1)))
                focusable.value(words.value(1))->setFocus(Qt::OtherFocusReason);
        }
    });
    return app.exec();
}

} // namespace tollix::test
