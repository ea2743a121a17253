#pragma once

// For the display tests' stand-ins of the real application: the test's
// questions on standard input. Header only, as each stand-in is a program
// of its own.

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <functional>
#include <memory>
#include <unistd.h>

namespace tollix::test {

// Calls answer with each whole line the test writes, trimmed, for as long as
// owner lives; several lines may come in one read.
inline void answerStdinLines(QObject &owner, std::function<void(const QString &)> answer)
{
    auto *notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &owner);
    auto pending = std::make_shared<QByteArray>();
    QObject::connect(notifier, &QSocketNotifier::activated, &owner,
                     [notifier, pending, answer = std::move(answer)] {
                         char buffer[512];
                         const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
                         if (count <= 0) {
                             notifier->setEnabled(false);
                             return;
                         }
                         pending->append(buffer, count);
                         qsizetype end = 0;
                         while ((end = pending->indexOf('\n')) >= 0) {
                             const QString line = QString::fromUtf8(pending->left(end)).trimmed();
                             pending->remove(0, end + 1);
                             answer(line);
                         }
                     });
}

} // namespace tollix::test
