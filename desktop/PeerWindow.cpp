#include "PeerWindow.h"

#include "core/RateMeter.h"
#include "core/Session.h"
#include "desktop/Accessible.h"
#include "desktop/Anchors.h"
#include "desktop/FileDrop.h"
#include "desktop/ProgressBar.h"
#include "desktop/TranscriptBox.h"
#include "desktop/Twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QStyle>
#include <QToolTip>

PeerWindow::PeerWindow(Role role, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_presenter(role, dialogs, {}, this)
{
    setWindowTitle(role == Role::Server ? tr("Server") : tr("Client"));
    setModal(false);
    m_presenter.setBoxParent(this);
    buildControls();
    setTabOrder();
    describeControls();
    acceptFileDrops();
    followPresenter();
    // Once the peer has gone: a key, and a link in the transcript.
    auto *again = new QShortcut(kConnectAgainKey, this);
    connect(again, &QShortcut::activated, &m_presenter, &PeerPresenter::connectAgain);
    connect(txtChat, &TranscriptBox::linkClicked, &m_presenter, &PeerPresenter::connectAgain);
    offerAnotherPeer();
}

PeerWindow::~PeerWindow() = default;

void PeerWindow::attach(Session *session)
{
    // A session after the first: typing goes to chat again.
    const bool again = m_presenter.connectingAgain();
    m_presenter.attach(session);
    if (again && focusWidget() != txtFile)
        focusChatLine();
}

void PeerWindow::offerAnotherPeer()
{
    // A menu moves no control: the window keeps its default layout.
    const bool server = role() == Role::Server;
    m_another = new QAction(server ? tr("Listen for a&nother peer") : tr("Connect to a&nother server"), this);
    m_another->setObjectName(server ? QStringLiteral("actListenForAnother") : QStringLiteral("actConnectToAnother"));
    m_another->setShortcut(server ? QKeySequence(kListenForAnotherKey) : QKeySequence(kConnectToAnotherKey));
    m_another->setCheckable(server);
    addAction(m_another);
    if (server)
        connect(m_another, &QAction::triggered, this, &PeerWindow::listenForAnotherWanted);
    else
        connect(m_another, &QAction::triggered, this, &PeerWindow::connectToAnotherWanted);
    txtChat->setMenuActions({m_another});
}

void PeerWindow::showListeningForAnother(bool on)
{
    if (m_another->isCheckable())
        m_another->setChecked(on);
}

void PeerWindow::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.addAction(m_another);
    menu.exec(event->globalPos());
}

void PeerWindow::buildControls()
{
    // The default size is also the least; a larger window gives the transcript
    // the room.
    const QSize atDefault = Twips::size(this, 5385, 5505);
    setMinimumSize(atDefault);
    resize(atDefault);
    // The window's own controls live in one panel that fills the window, so that a
    // transfer can disable them as a whole and leave Stop usable.
    m_controls = new QWidget(this);
    m_controls->setObjectName(QStringLiteral("controls"));
    m_controls->setGeometry(rect());
    QWidget *const form = m_controls;

    txtChat = new TranscriptBox(form);
    txtChat->setObjectName(QStringLiteral("txtChat"));
    txtChat->setGeometry(Twips::rect(this, 120, 120, 5175, 3015));
    txtChat->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    txtSend = new QLineEdit(form);
    txtSend->setObjectName(QStringLiteral("txtSend"));
    txtSend->setGeometry(Twips::rect(this, 120, 3240, 3855, 285));

    cmdSendChat = new QPushButton(tr("Send &Chat"), form);
    cmdSendChat->setObjectName(QStringLiteral("cmdSendChat"));
    cmdSendChat->setGeometry(Twips::rect(this, 4080, 3240, 1215, 255));
    cmdSendChat->setDefault(true);
    connect(cmdSendChat, &QPushButton::clicked, &m_presenter, &PeerPresenter::sendChat);

    Line1 = new QFrame(form);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    const QRect line = Twips::rect(this, 240, 3600, 4920, 0);
    Line1->setGeometry(line.x(), line.y() - 1, line.width(), 2);

    cmdSelect = new QPushButton(tr("&Select File"), form);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    cmdSelect->setGeometry(Twips::rect(this, 120, 3720, 1215, 495));
    connect(cmdSelect, &QPushButton::clicked, &m_presenter, &PeerPresenter::selectFile);

    cmdSend = new QPushButton(tr("Send &File"), form);
    cmdSend->setObjectName(QStringLiteral("cmdSend"));
    cmdSend->setGeometry(Twips::rect(this, 1440, 3720, 1215, 495));
    connect(cmdSend, &QPushButton::clicked, &m_presenter, &PeerPresenter::sendFile);

    txtFile = new QLineEdit(form);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    txtFile->setGeometry(Twips::rect(this, 120, 4320, 4695, 285));

    PBar = new ProgressBar(form);
    PBar->setObjectName(QStringLiteral("PBar"));
    PBar->setGeometry(Twips::rect(this, 240, 4680, 4455, 255));
    PBar->setFocusPolicy(Qt::NoFocus);

    lblKBps = new QLabel(QString::fromLatin1(RateMeter::kInitialCaption), form);
    lblKBps->setObjectName(QStringLiteral("lblKBps"));
    lblKBps->setGeometry(Twips::rect(this, 240, 5040, 4455, 255));
    lblKBps->setAlignment(Qt::AlignCenter);
    lblKBps->setTextFormat(Qt::PlainText);

    // The transcript, the rate and the progress stay readable while a transfer
    // disables the panel.
    for (QWidget *shown :
         {static_cast<QWidget *>(lblKBps), static_cast<QWidget *>(PBar), static_cast<QWidget *>(txtChat)}) {
        QPalette palette = shown->palette();
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::HighlightedText,
                                         QPalette::Highlight, QPalette::Base, QPalette::Window, QPalette::Button})
            palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
        shown->setPalette(palette);
    }

    // In the free space right of Send File; out of the tab order while hidden.
    cmdOpenFolder = new QPushButton(tr("&Open Folder"), this);
    cmdOpenFolder->setObjectName(QStringLiteral("cmdOpenFolder"));
    cmdOpenFolder->setGeometry(Twips::rect(this, 2760, 3720, 1215, 495));
    cmdOpenFolder->setFocusPolicy(Qt::NoFocus);
    cmdOpenFolder->hide();
    connect(cmdOpenFolder, &QPushButton::clicked, &m_presenter, &PeerPresenter::openFolder);

    cmdStop = new QPushButton(tr("S&top"), this);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    cmdStop->setGeometry(Twips::rect(this, 4080, 3720, 1215, 495));
    cmdStop->setToolTip(tr("Stop the transfer or withdraw the offer (Esc)"));
    cmdStop->setFocusPolicy(Qt::NoFocus);
    cmdStop->setAutoDefault(false);
    cmdStop->hide();
    connect(cmdStop, &QPushButton::clicked, &m_presenter, &PeerPresenter::stop);
    placeControls();
}

void PeerWindow::placeControls()
{
    // The places as the window grows from its default size.
    m_anchors = std::make_unique<Anchors>(size());
    const int below = Anchors::BottomEdge;
    const int belowAcross = Anchors::BottomEdge | Anchors::Wider;
    const int belowRight = Anchors::BottomEdge | Anchors::RightEdge;
    m_anchors->add(m_controls, Anchors::Wider | Anchors::Taller);
    m_anchors->add(txtChat, Anchors::Wider | Anchors::Taller);
    for (QWidget *control :
         {static_cast<QWidget *>(txtSend), static_cast<QWidget *>(Line1), static_cast<QWidget *>(txtFile),
          static_cast<QWidget *>(PBar), static_cast<QWidget *>(lblKBps)})
        m_anchors->add(control, belowAcross);
    for (QWidget *control : {cmdSelect, cmdSend, cmdOpenFolder})
        m_anchors->add(control, below);
    for (QWidget *control : {cmdSendChat, cmdStop})
        m_anchors->add(control, belowRight);
}

void PeerWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_anchors)
        m_anchors->place(event->size());
}

void PeerWindow::setTabOrder()
{
    // The role decides only where the three file controls stand in the order.
    QList<QWidget *> order;
    if (role() == Role::Server)
        order = {cmdSend, cmdSelect, txtFile, txtChat, txtSend, cmdSendChat};
    else
        order = {txtFile, cmdSelect, cmdSend, txtChat, txtSend, cmdSendChat};
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
    // Typing goes into the chat line at once; Tab goes on in the order above.
    txtSend->setFocus();
}

void PeerWindow::describeControls()
{
    // What a screen reader says for each control; the buttons speak their captions.
    const struct
    {
        QWidget *control;
        const char *name;
        const char *description;
    } controls[] = {
            {txtChat, QT_TR_NOOP("Chat transcript"),
             QT_TR_NOOP("The chat lines of both sides and the program's notices")},
            {txtSend, QT_TR_NOOP("Chat message"), QT_TR_NOOP("The line Send Chat sends")},
            {cmdSendChat, QT_TR_NOOP("Send Chat"), QT_TR_NOOP("Sends the chat message to the peer")},
            {Line1, QT_TR_NOOP("Separator"), QT_TR_NOOP("Separates the chat from the file controls")},
            {cmdSelect, QT_TR_NOOP("Select File"), QT_TR_NOOP("Chooses the file to send")},
            {cmdSend, QT_TR_NOOP("Send File"), QT_TR_NOOP("Offers the file to the peer")},
            {txtFile, QT_TR_NOOP("File to send"),
             QT_TR_NOOP("The path of the file Send File offers; a file dropped on the window lands here")},
            {PBar, QT_TR_NOOP("Transfer progress"), QT_TR_NOOP("How much of the file has passed")},
            {lblKBps, QT_TR_NOOP("Transfer rate"), QT_TR_NOOP("Kilobytes per second, once a second")},
            {cmdStop, QT_TR_NOOP("Stop"), QT_TR_NOOP("Stops the transfer or withdraws the offer at once")},
            {cmdOpenFolder, QT_TR_NOOP("Open Folder"), QT_TR_NOOP("Opens the folder the last file was saved in")},
    };
    for (const auto &c : controls) {
        c.control->setAccessibleName(tr(c.name));
        c.control->setAccessibleDescription(tr(c.description));
    }
    setAccessibleDescription(tr("Chat with the peer and send each other files"));
    Accessible::nameInnerButtons(this);
}

void PeerWindow::followPresenter()
{
    PeerPresenter *p = &m_presenter;
    connect(p, &PeerPresenter::sessionAttached, this, &PeerWindow::sessionAttached);
    connect(p, &PeerPresenter::connectAgainWanted, this, &PeerWindow::connectAgainWanted);
    connect(p, &PeerPresenter::linesAdded, txtChat, &TranscriptBox::appendLines);
    connect(p, &PeerPresenter::linkLineAdded, txtChat, &TranscriptBox::appendLinkLine);
    connect(p, &PeerPresenter::linkRetired, txtChat, &TranscriptBox::retireLink);
    connect(p, &PeerPresenter::progressShown, this, &PeerWindow::showProgress);
    connect(p, &PeerPresenter::captionShown, PBar, &ProgressBar::setCaption);
    connect(p, &PeerPresenter::rateShown, lblKBps, &QLabel::setText);
    connect(p, &PeerPresenter::waitsChanged, this, &PeerWindow::showState);
    connect(p, &PeerPresenter::marksChanged, this, &PeerWindow::showMarks);
    connect(p, &PeerPresenter::receivedFolderShown, this, &PeerWindow::showReceivedFolder);
    connect(p, &PeerPresenter::closeConfirmed, this, &QWidget::close);
    // The boxes' text and the presenter's agree both ways.
    connect(txtSend, &QLineEdit::textChanged, p, &PeerPresenter::setChatDraft);
    connect(p, &PeerPresenter::chatDraftChanged, txtSend, [this](const QString &text) {
        if (txtSend->text() != text)
            txtSend->setText(text);
    });
    connect(txtFile, &QLineEdit::textChanged, p, &PeerPresenter::setFilePath);
    connect(p, &PeerPresenter::filePathChanged, txtFile, [this](const QString &text) {
        if (txtFile->text() != text)
            txtFile->setText(text);
    });
    // The marks: a warning sign at the end of the box; a click on it tells at once.
    m_chatMark = txtSend->addAction(style()->standardIcon(QStyle::SP_MessageBoxWarning), QLineEdit::TrailingPosition);
    m_fileMark = txtFile->addAction(style()->standardIcon(QStyle::SP_MessageBoxWarning), QLineEdit::TrailingPosition);
    for (QAction *mark : {m_chatMark, m_fileMark}) {
        mark->setObjectName(mark == m_chatMark ? QStringLiteral("chatMark") : QStringLiteral("fileMark"));
        mark->setVisible(false);
        QLineEdit *box = mark == m_chatMark ? txtSend : txtFile;
        connect(mark, &QAction::triggered, box,
                [box, mark] { QToolTip::showText(box->mapToGlobal(box->rect().bottomLeft()), mark->toolTip(), box); });
    }
}

void PeerWindow::showProgress(qint64 done, qint64 total)
{
    if (total <= 0) {
        PBar->SetMax(1);
        PBar->SetValue(0);
        return;
    }
    if (PBar->Max() != double(total))
        PBar->SetMax(double(total));
    PBar->SetValue(double(done));
}

void PeerWindow::showState()
{
    // The window's own controls are closed to input while a transfer runs; Send File
    // also while our offer waits for its answer. Stop stays usable outside them.
    const bool transferring = m_presenter.transferring();
    const bool stoppable = m_presenter.stoppable();
    QWidget *focused = focusWidget();
    if (stoppable && cmdStop->isHidden()) {
        cmdStop->setFocusPolicy(Qt::StrongFocus);
        cmdStop->show();
    }
    m_controls->setEnabled(!transferring);
    showWaits();
    if (transferring && (!focused || !focused->isEnabled()))
        cmdStop->setFocus();
    if (!stoppable && !cmdStop->isHidden()) {
        const bool hadFocus = cmdStop->hasFocus();
        cmdStop->hide();
        cmdStop->setFocusPolicy(Qt::NoFocus);
        if (hadFocus)
            focusChatLine();
    }
}

void PeerWindow::showWaits()
{
    const PeerPresenter::Waits waits = m_presenter.waits();
    // Typing that went to chat must not land in the next control in the order
    // (the path box, or Select File on Enter): the transcript takes it meanwhile.
    const bool chatFocused = focusWidget() == txtSend || focusWidget() == cmdSendChat;
    txtSend->setEnabled(waits.chat);
    cmdSendChat->setEnabled(waits.chat);
    cmdSend->setEnabled(waits.sendFile);
    if (!waits.chat && chatFocused)
        txtChat->setFocus();
    txtSend->setPlaceholderText(waits.brief);
    cmdSendChat->setToolTip(waits.why);
    cmdSend->setToolTip(waits.chat ? QString() : waits.why);
    showMarks();
}

void PeerWindow::showMarks()
{
    // What waits says first; else what the peer will read of the line.
    const QString chatMark = m_presenter.chatMark();
    const QString why = m_presenter.waits().why;
    // Shown at once as the first such letter is typed, and kept true while it shows.
    if (!chatMark.isEmpty() && (!m_chatMark->isVisible() || QToolTip::isVisible()) && txtSend->hasFocus())
        QToolTip::showText(txtSend->mapToGlobal(txtSend->rect().bottomLeft()), chatMark, txtSend);
    m_chatMark->setVisible(!chatMark.isEmpty());
    m_chatMark->setToolTip(chatMark);
    txtSend->setToolTip(why.isEmpty() ? chatMark : why);
    txtSend->setAccessibleDescription(chatMark.isEmpty() ? tr("The line Send Chat sends") : chatMark);
    // Why Send File sent nothing, at the path box, at once.
    const QString fileMark = m_presenter.fileMark();
    const bool newFileMark = !fileMark.isEmpty() && !m_fileMark->isVisible();
    m_fileMark->setVisible(!fileMark.isEmpty());
    m_fileMark->setToolTip(fileMark);
    txtFile->setToolTip(fileMark);
    if (newFileMark)
        QToolTip::showText(txtFile->mapToGlobal(txtFile->rect().bottomLeft()), fileMark, txtFile);
}

void PeerWindow::showReceivedFolder(const QString &folder)
{
    cmdOpenFolder->setToolTip(folder);
    cmdOpenFolder->setFocusPolicy(Qt::StrongFocus);
    cmdOpenFolder->show();
}

void PeerWindow::focusChatLine()
{
    // Typing goes to the chat line; while no peer is there, nowhere that takes it.
    (txtSend->isEnabled() ? static_cast<QWidget *>(txtSend) : txtChat)->setFocus();
}

void PeerWindow::acceptFileDrops()
{
    setAcceptDrops(true);
    // The text boxes would paste a dropped file's URL as text.
    for (QWidget *box : {static_cast<QWidget *>(txtFile), static_cast<QWidget *>(txtSend), txtChat->viewport()})
        box->installEventFilter(this);
}

bool PeerWindow::eventFilter(QObject *watched, QEvent *event)
{
    return takeFileDrag(event) || QDialog::eventFilter(watched, event);
}

void PeerWindow::dragEnterEvent(QDragEnterEvent *event)
{
    takeFileDrag(event);
}

void PeerWindow::dragMoveEvent(QDragMoveEvent *event)
{
    takeFileDrag(event);
}

void PeerWindow::dropEvent(QDropEvent *event)
{
    takeFileDrag(event);
}

bool PeerWindow::takeFileDrag(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto *drag = static_cast<QDropEvent *>(event);
    if (!FileDrop::carriesFiles(drag->mimeData()))
        return false;
    // Always a copy: a source that offers a move must not delete its file.
    drag->setDropAction(Qt::CopyAction);
    drag->accept();
    if (type == QEvent::Drop)
        m_presenter.takeDrop(FileDrop::judge(drag->mimeData()));
    return true;
}

void PeerWindow::closeEvent(QCloseEvent *event)
{
    if (m_presenter.closingWaitsForAnswer()) {
        event->ignore();
        return;
    }
    // Closing is never refused otherwise: the socket goes and the program ends.
    if (Session *session = m_presenter.session())
        session->close();
    event->accept();
    emit closedByUser();
}

void PeerWindow::reject()
{
    // Escape must not close the window, which would end the program; it stops,
    // also the listening or the attempts to connect again.
    m_presenter.escape();
}

bool PeerWindow::takesInput() const
{
    return m_controls->isEnabled();
}
