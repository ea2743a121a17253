#pragma once

#include "model/NewProjectChoices.h"

#include <QByteArray>
#include <QList>

#include <QCoro/QCoroTask>

namespace tollix {

// The open pages of a browser that runs with remote debugging on this
// machine, read once from its endpoint, for the sources a project can
// record. A browser that is not there, slow or answering nonsense has no
// tabs.
class BrowserTabList
{
public:
    // How long the endpoint may take to answer.
    static constexpr int timeoutMs = 1500;

    // The pages of an endpoint listing, in its order: entries of type "page"
    // with a string URL; a page without a string title is titled by its URL.
    static QList<BrowserTab> parse(const QByteArray &listing);

    // Reads the listing of the endpoint on 127.0.0.1:port.
    static QCoro::Task<QList<BrowserTab>> fetch(int port);

    BrowserTabList() = delete;
};

} // namespace tollix
