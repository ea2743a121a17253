#include "platform/queue/ThreadName.h"

#include <QString>

#include <pthread.h>

namespace tollix::platform {

namespace {

// Linux keeps this many bytes of a thread's name, its terminator aside.
constexpr qsizetype longestThreadName = 15;

bool isContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

QByteArray threadNameFor(QStringView label)
{
    if (label.startsWith(u"com."))
        label = label.mid(4);
    QByteArray name = label.toString().replace(QLatin1Char('.'), QLatin1Char('-')).toUtf8();
    if (name.size() <= longestThreadName)
        return name;
    qsizetype cut = longestThreadName;
    while (cut > 0 && isContinuationByte(name.at(cut)))
        --cut;
    name.truncate(cut);
    return name;
}

void nameThread(std::thread &thread, QStringView label)
{
    pthread_setname_np(thread.native_handle(), threadNameFor(label).constData());
}

} // namespace tollix::platform
