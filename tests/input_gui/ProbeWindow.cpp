#include "ProbeWindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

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
    return app.exec();
}

} // namespace tollix::test
