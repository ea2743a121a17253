#pragma once

#include "support/FakeResponse.h"

#include <QByteArray>
#include <QHash>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QUrl>

#include <memory>

namespace tollix::test {

// An Ed25519 key pair made for one test.
class TestSigningKey
{
public:
    TestSigningKey();
    ~TestSigningKey();

    // The raw 32-byte public key, as the configuration holds it.
    QByteArray publicKey() const;
    QByteArray sign(const QByteArray &message) const;

private:
    struct Key;
    std::unique_ptr<Key> m_key;
};

// A gzip tar archive with one file, named name, holding content.
QByteArray makeArchive(const QString &name, const QByteArray &content);

// A certificate for 127.0.0.1 signed by itself, with its key: trusted by
// nothing unless a test's client is told to.
struct TestCertificate
{
    QSslCertificate certificate;
    QSslKey key;

    // Made once per test program with the openssl tool.
    static const TestCertificate &loopback();
};

// An https server on 127.0.0.1 with the loopback certificate, answering GET
// requests by path from a table (404 otherwise).
class TlsTestServer : public QTcpServer
{
    Q_OBJECT

public:
    TlsTestServer();

    // "https://127.0.0.1:<port>" + path.
    QUrl url(const QString &path) const;
    void route(const QString &path, const FakeResponse &response);
    int requestCount() const { return m_requestCount; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    QHash<QString, FakeResponse> m_routes;
    int m_connections = 0;
    int m_requestCount = 0;
};

} // namespace tollix::test
