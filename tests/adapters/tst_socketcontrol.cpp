// The socket control against a plain Qt socket at the far end: both roles, the
// far end's close and reset, order under back-pressure, our own close.
#include "RawPeer.h"

#include "adapters/SocketControl.h"

#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <algorithm>
#include <memory>

#include <sys/socket.h>

using namespace TestKit;

namespace {

enum class Role { Server, Client };

bool hasRouteBeyondLoopback()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    return std::any_of(interfaces.cbegin(), interfaces.cend(), [](const QNetworkInterface &iface) {
        return (iface.flags() & QNetworkInterface::IsUp) && !(iface.flags() & QNetworkInterface::IsLoopBack);
    });
}

// Our socket control in one role, connected to a QTcpSocket at the far end.
struct Connection
{
    explicit Connection(Role role)
    {
        const quint16 port = freePort();
        if (role == Role::Server) {
            control.setLocalPort(port);
            if (!control.Listen())
                return;
            QObject::connect(&control, &SocketControl::ConnectionRequest, &control, [this](int id) {
                // As the program does: the listener goes, the connection stays.
                control.Close();
                control.Accept(id);
            });
            far = std::make_unique<QTcpSocket>();
            far->connectToHost(QHostAddress::LocalHost, port);
            if (!far->waitForConnected(5000))
                return;
        } else {
            if (!listener.listen(QHostAddress::LocalHost, port))
                return;
            QSignalSpy connected(&control, &SocketControl::Connected);
            control.Connect(QStringLiteral("127.0.0.1"), port);
            if (!connected.wait(5000) && connected.isEmpty())
                return;
            if (!listener.hasPendingConnections() && !listener.waitForNewConnection(5000))
                return;
            far.reset(listener.nextPendingConnection());
        }
        far->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    }

    bool up()
    {
        if (!far)
            return false;
        // The server role is connected once its request has been accepted.
        QElapsedTimer clock;
        clock.start();
        while (control.State() != SocketControl::sckConnected && clock.elapsed() < 5000)
            QTest::qWait(5);
        return control.State() == SocketControl::sckConnected;
    }

    QByteArray received()
    {
        QByteArray bytes;
        control.GetData(bytes);
        return bytes;
    }

    SocketControl control;
    QTcpServer listener;
    std::unique_ptr<QTcpSocket> far;
};

} // namespace

class SocketControlTest : public QObject
{
    Q_OBJECT
private slots:
    void farEndIsNoticed_data();
    void farEndIsNoticed();
    void bytesBeforeAcceptArrive();
    void orderKeptWhenKernelRefuses_data();
    void orderKeptWhenKernelRefuses();
    void ownCloseIsSilent();
    void answersExpectedArriveInOrder();
    void failedAttemptSaysWhy_data();
    void failedAttemptSaysWhy();
};

void SocketControlTest::farEndIsNoticed_data()
{
    QTest::addColumn<Role>("role");
    QTest::addColumn<bool>("reset");
    QTest::newRow("server, far end closes") << Role::Server << false;
    QTest::newRow("client, far end closes") << Role::Client << false;
    QTest::newRow("server, far end resets") << Role::Server << true;
    QTest::newRow("client, far end resets") << Role::Client << true;
}

// Either end of a connection learns of the other's leaving, as an orderly close
// (no reason), with what came just before it still there to read.
void SocketControlTest::farEndIsNoticed()
{
    QFETCH(Role, role);
    QFETCH(bool, reset);
    Connection link(role);
    QVERIFY(link.up());
    QSignalSpy lost(&link.control, &Link::lost);
    QSignalSpy arrived(&link.control, &Link::arrived);
    link.far->write("last words");
    QVERIFY(link.far->waitForBytesWritten(5000));
    QTRY_VERIFY(!arrived.isEmpty());
    if (reset) {
        const int fd = int(link.far->socketDescriptor());
        const linger abortive{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    }
    link.far->close();
    QTRY_COMPARE_WITH_TIMEOUT(lost.count(), 1, 5000);
    QCOMPARE(lost.first().first().toString(), QString());
    QCOMPARE(link.received(), QByteArray("last words"));
    QVERIFY(link.control.State() != SocketControl::sckConnected);
    QVERIFY(link.control.State() != SocketControl::sckClosed);
    QVERIFY(!link.control.SendData("anyone?"));
    link.control.Close();
    QCOMPARE(link.control.State(), SocketControl::sckClosed);
    QCOMPARE(lost.count(), 1);
}

// The far end may speak before the request has been accepted; nothing is lost.
void SocketControlTest::bytesBeforeAcceptArrive()
{
    const quint16 port = freePort();
    SocketControl control;
    control.setLocalPort(port);
    QVERIFY(control.Listen());
    QSignalSpy requests(&control, &SocketControl::ConnectionRequest);
    QTcpSocket far;
    far.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(far.waitForConnected(5000));
    far.write("Nickearly");
    QVERIFY(far.waitForBytesWritten(5000));
    // Unaccepted, the request is refused at once; accept the next one only later.
    QTRY_COMPARE(requests.count(), 1);
    QTcpSocket second;
    connect(&control, &SocketControl::ConnectionRequest, &control, [&control](int id) { control.Accept(id); });
    second.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(second.waitForConnected(5000));
    second.write("Nicksecond");
    QVERIFY(second.waitForBytesWritten(5000));
    QSignalSpy arrived(&control, &Link::arrived);
    QTRY_VERIFY(!arrived.isEmpty());
    QByteArray bytes;
    control.GetData(bytes);
    QCOMPARE(bytes, QByteArray("Nicksecond"));
    QTRY_COMPARE(far.state(), QAbstractSocket::UnconnectedState);
}

void SocketControlTest::orderKeptWhenKernelRefuses_data()
{
    QTest::addColumn<Role>("role");
    QTest::newRow("server") << Role::Server;
    QTest::newRow("client") << Role::Client;
}

// A message larger than the kernel takes at once waits in order before later ones.
void SocketControlTest::orderKeptWhenKernelRefuses()
{
    QFETCH(Role, role);
    Connection link(role);
    QVERIFY(link.up());
    QByteArray big(qsizetype(32) * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char('a' + i % 23);
    QVERIFY(link.control.SendData(big));
    QVERIFY(link.control.SendData("Chatthen this"));
    QVERIFY(link.control.SendData("Stop the maddness!"));
    const QByteArray expected = big + "Chatthen this" + "Stop the maddness!";
    QByteArray got;
    QTRY_VERIFY_WITH_TIMEOUT((got += link.far->readAll(), got.size() >= expected.size()), 20000);
    QVERIFY(got == expected);
}

// Closing our end raises nothing here, and the far end sees the close.
void SocketControlTest::ownCloseIsSilent()
{
    Connection link(Role::Client);
    QVERIFY(link.up());
    QSignalSpy lost(&link.control, &Link::lost);
    QVERIFY(link.control.SendData("Nickbye"));
    link.control.Close();
    QCOMPARE(link.control.State(), SocketControl::sckClosed);
    QVERIFY(!link.control.SendData("more"));
    QTRY_COMPARE(link.far->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(link.far->readAll(), QByteArray("Nickbye"));
    QCOMPARE(lost.count(), 0);
}

// A lock-step exchange whose answers are polled for: every answer is raised once,
// in order, whether it comes during the poll or after it.
void SocketControlTest::answersExpectedArriveInOrder()
{
    Connection link(Role::Server);
    QVERIFY(link.up());
    constexpr int kRounds = 500;
    QByteArray got;
    int sent = 0;
    auto ask = [&] {
        link.control.SendData(QByteArray::number(sent++) + ';');
        link.control.ExpectAnswer();
    };
    connect(&link.control, &Link::arrived, &link.control, [&] {
        link.control.GetData(got);
        if (sent < kRounds && got.count(';') == sent)
            ask();
    });
    // The far end echoes each question as it comes.
    connect(link.far.get(), &QTcpSocket::readyRead, link.far.get(), [&] { link.far->write(link.far->readAll()); });
    ask();
    QTRY_COMPARE_WITH_TIMEOUT(got.count(';'), kRounds, 20000);
    QByteArray expected;
    for (int i = 0; i < kRounds; ++i)
        expected += QByteArray::number(i) + ';';
    QCOMPARE(got, expected);
    // After so many round trips TCP knows the least one.
    QVERIFY(link.control.MinRoundTripMicros() > 0);
}

void SocketControlTest::failedAttemptSaysWhy_data()
{
    QTest::addColumn<QString>("host"); // empty: 127.0.0.1 on a port where nobody listens
    QTest::addColumn<SocketControl::AttemptError>("error");
    QTest::newRow("refused") << QString() << SocketControl::AttemptError::Refused;
    // A name the resolver turns down itself, so that no query leaves the machine.
    QTest::newRow("name not found") << "no-such-host..invalid" << SocketControl::AttemptError::HostNotFound;
    // In a network namespace of its own, only loopback has a route.
    QTest::newRow("no route") << "192.0.2.1" << SocketControl::AttemptError::NoRoute;
}

// Each failure is told by its kind, which decides what the program does next.
void SocketControlTest::failedAttemptSaysWhy()
{
    QFETCH(QString, host);
    QFETCH(SocketControl::AttemptError, error);
    if (error == SocketControl::AttemptError::NoRoute && hasRouteBeyondLoopback())
        QSKIP("this network has a route beyond loopback: run the test in a network namespace of its own");
    SocketControl control;
    QSignalSpy failed(&control, &SocketControl::AttemptFailed);
    control.Connect(host.isEmpty() ? QStringLiteral("127.0.0.1") : host, freePort());
    QTRY_COMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().value<SocketControl::AttemptError>(), error);
    QCOMPARE(control.State(), SocketControl::sckError);
}

QTEST_MAIN(SocketControlTest)
#include "tst_socketcontrol.moc"
