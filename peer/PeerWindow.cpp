/*
 * Builds the window of a standing connection and connects its events to their handlers. Socket
 * arrivals and the quiet timer lead into message dispatch, the buttons into chat and file sending,
 * and a repeating timer into the rate label. The small helpers at the end serve those handlers:
 * they send bytes, count them for the rate and name the peer in notices. Closing the window ends
 * the socket and the open file before the signal goes out.
 */
#include "PeerWindow.h"

#include "peer/Protocol.h"
#include "peer/RateMeter.h"
#include "platform/Dialogs.h"
#include "platform/ProgressBar.h"
#include "platform/SocketControl.h"
#include "platform/Twips.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

PeerWindow::PeerWindow(Role role, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_role(role)
    , m_dialogs(dialogs)
{
    setWindowTitle(role == Role::Server ? QStringLiteral("Server") : QStringLiteral("Client"));
    setModal(false);
    buildControls();
    // Needs the controls from buildControls(): it links their pointers and gives one of them the
    // focus.
    setTabOrder();

    Winsock = new SocketControl(this);
    connect(Winsock, &SocketControl::DataArrival, this, &PeerWindow::onDataArrival);
    connect(Winsock, &SocketControl::ConnectionLost, this, &PeerWindow::onConnectionLost);

    // Each start() begins the wait anew, so onQuiet() runs only after kQuietMs without a restart.
    // dispatchMessages() starts the timer when just silence can show that a message is complete.
    m_quietTimer = new QTimer(this);
    m_quietTimer->setSingleShot(true);
    m_quietTimer->setInterval(kQuietMs);
    connect(m_quietTimer, &QTimer::timeout, this, &PeerWindow::onQuiet);

    tmrKBps = new QTimer(this);
    tmrKBps->setInterval(RateMeter::kIntervalMs);
    connect(tmrKBps, &QTimer::timeout, this, &PeerWindow::tickRateMeter);
    tmrKBps->start();
}

// Nothing is deleted by hand: controls, socket and timers have this window as their parent, and Qt
// deletes children with it.
PeerWindow::~PeerWindow() = default;

void PeerWindow::buildControls()
{
    // Measures are in twips, 1/1440 inch, so 5385 is about 3.74 inches.
    setFixedSize(Twips::size(this, 5385, 5505));

    txtChat = new QPlainTextEdit(this);
    txtChat->setObjectName(QStringLiteral("txtChat"));
    txtChat->setGeometry(Twips::rect(this, 120, 120, 5175, 3015));
    // This stops typing only; appendTranscriptLine() and appendNotice() write through a cursor on
    // the document.
    txtChat->setReadOnly(true);
    txtChat->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtChat->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    txtSend = new QLineEdit(this);
    txtSend->setObjectName(QStringLiteral("txtSend"));
    txtSend->setGeometry(Twips::rect(this, 120, 3240, 3855, 285));

    cmdSendChat = new QPushButton(QStringLiteral("Send Chat"), this);
    cmdSendChat->setObjectName(QStringLiteral("cmdSendChat"));
    cmdSendChat->setGeometry(Twips::rect(this, 4080, 3240, 1215, 255));
    // Enter in a text field presses this button, so a chat line goes out without the mouse.
    cmdSendChat->setDefault(true);
    connect(cmdSendChat, &QPushButton::clicked, this, &PeerWindow::SendChat);

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    // The rectangle has no height, so the frame gets two pixels around it: for y = 240 it covers
    // rows 239 and 240.
    const QRect line = Twips::rect(this, 240, 3600, 4920, 0);
    Line1->setGeometry(line.x(), line.y() - 1, line.width(), 2);

    cmdSelect = new QPushButton(QStringLiteral("Select File"), this);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    cmdSelect->setGeometry(Twips::rect(this, 120, 3720, 1215, 495));
    connect(cmdSelect, &QPushButton::clicked, this, &PeerWindow::SelectFile);

    cmdSend = new QPushButton(QStringLiteral("Send File"), this);
    cmdSend->setObjectName(QStringLiteral("cmdSend"));
    cmdSend->setGeometry(Twips::rect(this, 1440, 3720, 1215, 495));
    connect(cmdSend, &QPushButton::clicked, this, &PeerWindow::SendFile);

    txtFile = new QLineEdit(this);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    txtFile->setGeometry(Twips::rect(this, 120, 4320, 4695, 285));

    PBar = new ProgressBar(this);
    PBar->setObjectName(QStringLiteral("PBar"));
    PBar->setGeometry(Twips::rect(this, 240, 4680, 4455, 255));
    PBar->setFocusPolicy(Qt::NoFocus);

    lblKBps = new QLabel(QString::fromLatin1(RateMeter::kInitialCaption), this);
    lblKBps->setObjectName(QStringLiteral("lblKBps"));
    lblKBps->setGeometry(Twips::rect(this, 240, 5040, 4455, 255));
    lblKBps->setAlignment(Qt::AlignCenter);
    lblKBps->setTextFormat(Qt::PlainText);
}

void PeerWindow::setTabOrder()
{
    // The role decides only where the three file controls stand in the order.
    QList<QWidget *> order;
    if (m_role == Role::Server)
        order = {cmdSend, cmdSelect, txtFile, txtChat, txtSend, cmdSendChat};
    else
        order = {txtFile, cmdSelect, cmdSend, txtChat, txtSend, cmdSendChat};
    // Links neighbours in pairs: six controls take five calls. The class name is needed because
    // the member setTabOrder() hides the static one.
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
    order.first()->setFocus();
}

void PeerWindow::greet(const QString &nickname)
{
    send(Wire::nick(nickname));
}

void PeerWindow::closeEvent(QCloseEvent *event)
{
    // Closing is never refused: the socket goes and the program ends.
    Winsock->Close();
    // Sending and receiving share this file, so one close covers either direction.
    if (m_transferFile.isOpen())
        m_transferFile.close();
    event->accept();
    // Hiding the window is not enough to end the program, since main() turns off quitting on the
    // last closed window.
    emit closedByUser();
}

void PeerWindow::reject()
{
    // Escape must not close the window, which would end the program.
}

void PeerWindow::tickRateMeter()
{
    // The first tick finds no count and leaves the initial caption; it only sets the count to 0.
    // Later ticks show the bytes since the tick before and start again.
    if (strBytes)
        lblKBps->setText(RateMeter::caption(*strBytes));
    strBytes = 0;
}

void PeerWindow::countBytes(qint64 bytes)
{
    // Bytes handled before the first tick are left out of the rate.
    if (strBytes)
        *strBytes += bytes;
}

void PeerWindow::resetBar()
{
    PBar->SetValue(0);
    PBar->SetMax(1);
}

void PeerWindow::send(QByteArrayView bytes)
{
    // The result is dropped here. SendChat() and SendFile() call SendData() themselves because
    // they must tell the user about a failure.
    Winsock->SendData(bytes);
}

QString PeerWindow::peerName() const
{
    // The name is empty until the peer's "Nick" message arrives.
    return strNick.isEmpty() ? QStringLiteral("The peer") : strNick;
}
