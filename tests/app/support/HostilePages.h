#pragma once

#include "support/FakeHttpServer.h"
#include "support/FakeResponse.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>

namespace tollix::test {

// Pages that send the browser bridge far more than a person's page would.
// Each works for a few seconds from a blank page, then sets
// window.hostileDone.
struct HostilePage
{
    const char *label;
    QString script;
    // Growth of the application's resident memory the page is allowed.
    qint64 memoryMiB;
    // The streams whose bound the page meets, each leaving a record of what
    // it dropped.
    QStringList dropped;
};

inline const QList<HostilePage> &hostilePages()
{
    static const QList<HostilePage> pages = {
        {"tight console loop",
         "let n = 0;"
         "const loop = setInterval(() => {"
         "  for (let i = 0; i < 2000; i++) console.log('flood ' + n++);"
         "}, 0);"
         "setTimeout(() => { clearInterval(loop); window.hostileDone = true; }, 3000);",
         100,
         {"console messages"}},
        {"16 MiB line every second",
         "const line = 'password: \"hunter2-in-a-huge-line\" ' + 'x'.repeat(16 << 20);"
         "const loop = setInterval(() => console.log(line), 1000);"
         "setTimeout(() => { clearInterval(loop); window.hostileDone = true; }, 3500);",
         300,
         {}},
        {"deep object",
         "const deep = {}; let p = deep;"
         "for (let i = 0; i < 100000; i++) { p.next = {}; p = p.next; }"
         "const loop = setInterval(() => {"
         "  for (let i = 0; i < 200; i++) {"
         "    console.log('deep', deep); console.error(deep); Promise.reject(deep);"
         "  }"
         "}, 0);"
         "setTimeout(() => { clearInterval(loop); window.hostileDone = true; }, 3000);",
         100,
         {"console messages", "errors"}},
        {"200 MiB failing body",
         "fetch('/huge-failure.json').then(r => r.arrayBuffer())"
         "  .finally(() => { window.hostileDone = true; });",
         100,
         {}},
        {"forged binding calls",
         // A page that looks for the bridge's binding among its globals.
         "const names = Object.getOwnPropertyNames(window).filter("
         "  n => n.startsWith('__t') && typeof window[n] === 'function');"
         "window.forgedNames = names.length;"
         "let n = 0;"
         "const loop = setInterval(() => {"
         "  for (let i = 0; i < 2000; i++, n++) {"
         "    try { window.__tollixClick('{}'); } catch (e) {}"
         "    for (const name of names)"
         "      window[name](JSON.stringify({selector: '#f' + n, tag: 'a', text: 'forged'}));"
         "  }"
         "}, 0);"
         "setTimeout(() => { clearInterval(loop); window.hostileDone = true; }, 3000);",
         100,
         {"clicks"}},
    };
    return pages;
}

// The blank page the hostile pages start from, and the 200 MiB failed
// answer one of them asks for.
inline void routeHostilePages(FakeHttpServer &site)
{
    site.route("GET", "/plain.html",
               FakeResponse::text(200, "<!doctype html><html><head><title>Plain</title></head>"
                                       "<body><p>plain</p></body></html>")
                   .withHeader("Content-Type", "text/html"));
    // Sent a MiB at a time from one shared buffer and no faster than the
    // browser reads, so the server holds little of it.
    const QList<QByteArray> hugeParts(200, QByteArray(1 << 20, 'e'));
    site.route("GET", "/huge-failure.json",
               FakeResponse::chunked(500, hugeParts)
                   .slowly(std::chrono::milliseconds(0), std::chrono::milliseconds(10)));
}

} // namespace tollix::test
