#include "SingleInstance.h"

#include "platform/AppPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

Q_LOGGING_CATEGORY(lcInstance, "quillet.instance")

// The hand-over: the new instance writes a 4-byte big-endian length and a
// JSON array of its arguments; the running one answers one acknowledgement
// byte once it has taken them.
namespace {

constexpr int kConnectTimeoutMs = 1000;
constexpr int kAnswerTimeoutMs = 3000;
// A Quillet that is ending (its last save, its last events) still holds the library a moment.
constexpr int kLibraryWaitMs = 2000;
constexpr int kClientIdleTimeoutMs = 5000;
constexpr quint32 kMaxPayload = 1024 * 1024;
constexpr char kAcknowledgement = '\x06';

QByteArray frame(const QStringList &arguments)
{
    const QByteArray payload = QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact);
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(payload.size()), out.data());
    return out + payload;
}

std::optional<QStringList> argumentsFrom(const QByteArray &payload)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QStringList arguments;
    for (const QJsonValue &value : document.array()) {
        if (!value.isString())
            return std::nullopt;
        arguments.append(value.toString());
    }
    return arguments;
}

} // namespace

QString SingleInstance::defaultServerName()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    const QByteArray root = QDir::cleanPath(AppPaths::dataRoot()).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(root, QCryptographicHash::Sha256).toHex().left(16);
    return folder + QStringLiteral("/Quillet-") + QString::fromLatin1(digest) + QStringLiteral(".socket");
}

QString SingleInstance::defaultLibraryFolder()
{
    return AppPaths::dataRoot();
}

SingleInstance::SingleInstance(const QString &serverName, const QString &libraryFolder, QObject *parent)
    : QObject(parent), m_serverName(serverName), m_library(libraryFolder)
{
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

SingleInstance::Role SingleInstance::start(const QStringList &arguments)
{
    // Two launches at the same moment must not both decide to be the first. A guard whose place holds what
    // opening would wait on for ever (a pipe) is left untaken: the library's lock still keeps one Quillet on it.
    const QString guard = m_serverName + QStringLiteral(".lock");
    QLockFile lock(guard);
    if (LibraryLock::mayTryLockAt(guard))
        lock.tryLock(kLaunchGuardWaitMs);

    switch (handOver(arguments)) {
    case Delivery::Delivered: return Role::HandedOver;
    case Delivery::NoAnswer: return Role::Unresponsive;
    case Delivery::NoInstance: break;
    }
    // Nobody answers here; a Quillet of another runtime folder may still hold the library.
    switch (m_library.acquire(kLibraryWaitMs)) {
    case LibraryLock::State::Held: break;
    case LibraryLock::State::InUse: return Role::LibraryInUse;
    case LibraryLock::State::Blocked: return Role::LockBlocked;
    case LibraryLock::State::Unavailable:
        // The store's own opening says what is wrong with the folder.
        qCWarning(lcInstance).noquote() << "Could not make the library's lock file" << m_library.path();
        break;
    }
    return listen() ? Role::Primary : Role::Standalone;
}

SingleInstance::Delivery SingleInstance::handOver(const QStringList &arguments) const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return Delivery::NoInstance;
    socket.write(frame(arguments));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(kAnswerTimeoutMs))
            return Delivery::NoAnswer;
    }
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(kAnswerTimeoutMs))
            return Delivery::NoAnswer;
    }
    return socket.read(1) == QByteArray(1, kAcknowledgement) ? Delivery::Delivered : Delivery::NoAnswer;
}

bool SingleInstance::listen()
{
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_serverName)) {
        // Nobody answered on the name, so what is left there is a dead
        // instance's socket file.
        QLocalServer::removeServer(m_serverName);
        if (!server->listen(m_serverName)) {
            qCWarning(lcInstance).noquote() << "Could not listen for other launches:" << server->errorString();
            delete server;
            return false;
        }
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
    return true;
}

void SingleInstance::acceptConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // A client that never finishes its message is dropped.
        QTimer::singleShot(kClientIdleTimeoutMs, socket, [socket] { socket->abort(); });
        readFrom(socket);
    }
}

void SingleInstance::readFrom(QLocalSocket *socket)
{
    if (socket->bytesAvailable() < 4)
        return;
    const QByteArray header = socket->peek(4);
    const quint32 length = qFromBigEndian<quint32>(header.constData());
    if (length > kMaxPayload) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < qint64(4 + length))
        return;
    socket->skip(4);
    const std::optional<QStringList> arguments = argumentsFrom(socket->read(length));
    if (!arguments) {
        socket->abort();
        return;
    }
    socket->write(QByteArray(1, kAcknowledgement));
    socket->flush();
    socket->disconnectFromServer();
    Q_EMIT argumentsReceived(*arguments);
}
