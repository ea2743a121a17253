#include "UpdateTestSupport.h"

#include "support/FakeHttpConnection.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <openssl/evp.h>

namespace tollix::test {

struct TestSigningKey::Key
{
    EVP_PKEY *pkey = nullptr;
};

TestSigningKey::TestSigningKey() : m_key(std::make_unique<Key>())
{
    m_key->pkey = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    if (!m_key->pkey)
        ADD_FAILURE() << "could not make an Ed25519 key";
}

TestSigningKey::~TestSigningKey()
{
    EVP_PKEY_free(m_key->pkey);
}

QByteArray TestSigningKey::publicKey() const
{
    QByteArray raw(32, '\0');
    size_t length = size_t(raw.size());
    EVP_PKEY_get_raw_public_key(m_key->pkey, reinterpret_cast<unsigned char *>(raw.data()),
                                &length);
    raw.resize(qsizetype(length));
    return raw;
}

QByteArray TestSigningKey::sign(const QByteArray &message) const
{
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    QByteArray signature(64, '\0');
    size_t length = size_t(signature.size());
    if (EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_key->pkey) != 1 ||
        EVP_DigestSign(context, reinterpret_cast<unsigned char *>(signature.data()), &length,
                       reinterpret_cast<const unsigned char *>(message.constData()),
                       size_t(message.size())) != 1)
        ADD_FAILURE() << "could not sign";
    EVP_MD_CTX_free(context);
    return signature;
}

namespace {

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60'000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QByteArray makeArchive(const QString &name, const QByteArray &content)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        ADD_FAILURE() << "could not write the archive's file";
    file.close();
    const QString archive = folder.filePath(QStringLiteral("archive.tar.gz"));
    run(QStringLiteral("tar"),
        {QStringLiteral("-czf"), archive, QStringLiteral("-C"), folder.path(), name});
    return readFile(archive);
}

const TestCertificate &TestCertificate::loopback()
{
    static const TestCertificate made = [] {
        QTemporaryDir folder;
        const QString keyPath = folder.filePath(QStringLiteral("key.pem"));
        const QString certificatePath = folder.filePath(QStringLiteral("cert.pem"));
        run(QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
             QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
             QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
             QStringLiteral("-keyout"), keyPath, QStringLiteral("-out"), certificatePath,
             QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
             QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
             QStringLiteral("subjectAltName=IP:127.0.0.1")});
        TestCertificate certificate;
        certificate.certificate = QSslCertificate(readFile(certificatePath), QSsl::Pem);
        certificate.key = QSslKey(readFile(keyPath), QSsl::Ec, QSsl::Pem);
        return certificate;
    }();
    return made;
}

TlsTestServer::TlsTestServer()
{
    if (!listen(QHostAddress::LocalHost))
        ADD_FAILURE() << "the TLS test server cannot listen";
}

QUrl TlsTestServer::url(const QString &path) const
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(serverPort());
    url.setPath(path);
    return url;
}

void TlsTestServer::route(const QString &path, const FakeResponse &response)
{
    m_routes.insert(path, response);
}

void TlsTestServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QSslSocket;
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    const TestCertificate &identity = TestCertificate::loopback();
    socket->setLocalCertificate(identity.certificate);
    socket->setPrivateKey(identity.key);
    // A client that refuses the certificate just goes away.
    connect(socket, &QSslSocket::sslErrors, socket, [] {});
    socket->startServerEncryption();
    new FakeHttpConnection(
        socket, ++m_connections,
        [this](const RecordedRequest &request) {
            ++m_requestCount;
            return m_routes.value(request.path(), FakeResponse::text(404, "no route"));
        },
        this);
}

} // namespace tollix::test
