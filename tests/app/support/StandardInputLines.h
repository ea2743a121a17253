#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include <unistd.h>

namespace tollix::test {

// Hands each line of standard input to handle as it comes, from the main
// loop; the application quits when the input ends. Read as it comes, not
// through a buffered stream, so no line waits in a buffer the notifier
// knows nothing of. The reader lives as long as parent.
inline void readStandardInputLines(QObject *parent, const char *who,
                                   std::function<void(const QString &)> handle)
{
    auto *input = new QSocketNotifier(0, QSocketNotifier::Read, parent);
    auto pending = std::make_shared<QByteArray>();
    QObject::connect(input, &QSocketNotifier::activated, parent,
                     [input, pending, who, handle = std::move(handle)] {
                         char buffer[4096];
                         const ssize_t count = ::read(0, buffer, sizeof buffer);
                         if (count < 0 && (errno == EINTR || errno == EAGAIN))
                             return;
                         if (count <= 0) {
                             std::fprintf(stderr, "%s: standard input ended (%s)\n", who,
                                          count == 0 ? "end of file" : std::strerror(errno));
                             input->setEnabled(false);
                             QCoreApplication::quit();
                             return;
                         }
                         pending->append(buffer, count);
                         qsizetype end;
                         while ((end = pending->indexOf('\n')) >= 0) {
                             const QString line = QString::fromUtf8(pending->left(end));
                             pending->remove(0, end + 1);
                             handle(line);
                         }
                     });
}

} // namespace tollix::test
