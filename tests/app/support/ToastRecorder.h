#pragma once

#include "app/Toast.h"

#include <QList>

namespace tollix::test {

// Keeps every toast shown, for a controller's test that needs no other fake.
class ToastRecorder final : public ToastSink
{
public:
    void show(const Toast &toast) override { shown.append(toast); }
    QList<Toast> shown;
};

} // namespace tollix::test
