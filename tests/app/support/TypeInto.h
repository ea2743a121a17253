#pragma once

#include "support/WaitFor.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace tollix::test {

// Types text into field as key presses and waits until the field holds it.
// Once the process is on the accessibility bus (as it is after a test that
// showed windows there), Qt hands every key to the accessibility registry
// first and delivers it only when the registry answers: a moment later, not
// before keyClicks returns.
inline bool typeInto(QLineEdit *field, const QString &text)
{
    QTest::keyClicks(field, text);
    const QPointer<QLineEdit> typed(field);
    return waitFor([&] { return typed && typed->text().contains(text); });
}

} // namespace tollix::test
