#pragma once

#include <QByteArray>
#include <QList>

#include <chrono>
#include <utility>

namespace tollix::test {

// How a FakeHttpServer answers one request. Build one with a factory, then
// adjust it:
//
//     FakeResponse::json(200, R"({"ok":true})").withHeader("Retry-After", "3")
//     FakeResponse::eventStream({"data: one", "data: two"}).slowly(0ms, 50ms)
struct FakeResponse
{
    enum class Framing {
        // The parts form one body sent with a Content-Length; the connection
        // stays open for the next request.
        ContentLength,
        // Each part is one chunk of a chunked body; the connection stays open.
        Chunked,
        // Each part is one server-sent event, given as its field lines ("data:
        // ..."); the blank line that ends an event is added. The connection
        // closes after the last one.
        EventStream,
        // The parts are written as they are, without status line or headers;
        // then the connection closes.
        Raw,
        // The connection is dropped without an answer.
        Abort,
    };

    int status = 200;
    // Sent after the status line. Content-Length, Transfer-Encoding and the
    // event-stream Content-Type are added unless given here.
    QList<std::pair<QByteArray, QByteArray>> headers;
    // The body, written one part after another.
    QList<QByteArray> parts;
    Framing framing = Framing::ContentLength;
    // Waits before answering at all.
    std::chrono::milliseconds headerDelay{0};
    // Waits between one part and the next.
    std::chrono::milliseconds partDelay{0};

    static FakeResponse text(int status, const QByteArray &body = {});
    static FakeResponse json(int status, const QByteArray &json);
    static FakeResponse chunked(int status, const QList<QByteArray> &chunks);
    static FakeResponse eventStream(const QList<QByteArray> &events);
    static FakeResponse raw(const QByteArray &bytes);
    static FakeResponse abort();

    FakeResponse &withHeader(const QByteArray &name, const QByteArray &value);
    FakeResponse &slowly(std::chrono::milliseconds beforeHeaders,
                         std::chrono::milliseconds betweenParts);
};

} // namespace tollix::test
