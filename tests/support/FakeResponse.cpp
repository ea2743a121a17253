#include "support/FakeResponse.h"

namespace tollix::test {

FakeResponse FakeResponse::text(int status, const QByteArray &body)
{
    FakeResponse response;
    response.status = status;
    response.headers = {{"Content-Type", "text/plain; charset=utf-8"}};
    response.parts = {body};
    return response;
}

FakeResponse FakeResponse::json(int status, const QByteArray &json)
{
    FakeResponse response;
    response.status = status;
    response.headers = {{"Content-Type", "application/json"}};
    response.parts = {json};
    return response;
}

FakeResponse FakeResponse::chunked(int status, const QList<QByteArray> &chunks)
{
    FakeResponse response;
    response.status = status;
    response.parts = chunks;
    response.framing = Framing::Chunked;
    return response;
}

FakeResponse FakeResponse::eventStream(const QList<QByteArray> &events)
{
    FakeResponse response;
    response.parts = events;
    response.framing = Framing::EventStream;
    return response;
}

FakeResponse FakeResponse::raw(const QByteArray &bytes)
{
    FakeResponse response;
    response.parts = {bytes};
    response.framing = Framing::Raw;
    return response;
}

FakeResponse FakeResponse::abort()
{
    FakeResponse response;
    response.framing = Framing::Abort;
    return response;
}

FakeResponse &FakeResponse::withHeader(const QByteArray &name, const QByteArray &value)
{
    headers.append({name, value});
    return *this;
}

FakeResponse &FakeResponse::slowly(std::chrono::milliseconds beforeHeaders,
                                   std::chrono::milliseconds betweenParts)
{
    headerDelay = beforeHeaders;
    partDelay = betweenParts;
    return *this;
}

} // namespace tollix::test
