#include "PeerWindow.h"

#include "core/FileList.h"
#include "core/FileNames.h"
#include "core/PeerText.h"
#include "core/RateMeter.h"
#include "core/Session.h"
#include "core/TransferReport.h"
#include "core/Words.h"
#include "desktop/Anchors.h"
#include "desktop/Dialogs.h"
#include "desktop/FileDrop.h"
#include "desktop/ProgressBar.h"
#include "desktop/Remembered.h"
#include "desktop/TranscriptBox.h"
#include "desktop/Twips.h"

#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

PeerWindow::PeerWindow(Role role, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_role(role)
    , m_dialogs(dialogs)
{
    setWindowTitle(role == Role::Server ? QStringLiteral("Server") : QStringLiteral("Client"));
    setModal(false);
    buildControls();
    setTabOrder();
    describeControls();
    acceptFileDrops();

    tmrKBps = new QTimer(this);
    tmrKBps->setInterval(RateMeter::kIntervalMs);
    connect(tmrKBps, &QTimer::timeout, this, &PeerWindow::tickRateMeter);
    tmrKBps->start();

    // Once the peer has gone: a key, and a link in the transcript, which shows the
    // hand as the pointer passes over it.
    auto *again = new QShortcut(kConnectAgainKey, this);
    connect(again, &QShortcut::activated, this, &PeerWindow::ConnectAgain);
    txtChat->viewport()->setMouseTracking(true);
}

PeerWindow::~PeerWindow()
{
    // Its signals reach this window until its very end.
    delete m_session.data();
}

void PeerWindow::attach(Session *session)
{
    if (m_session == session)
        return;
    if (m_session) {
        m_session->disconnect(this);
        m_session->close();
        m_session->deleteLater();
    }
    dropQuestion(m_question);
    m_session = session;
    session->setParent(this);
    connect(session, &Session::chatLine, this, &PeerWindow::appendChatLine);
    connect(session, &Session::chatContinued, this,
            [this](const QString &, const QString &text) { appendContinuation(text); });
    connect(session, &Session::notice, this, &PeerWindow::appendNotice);
    connect(session, &Session::alert, this, &PeerWindow::showAlert);
    connect(session, &Session::progressChanged, this, &PeerWindow::showProgress);
    connect(session, &Session::phaseChanged, this, &PeerWindow::showPhase);
    connect(session, &Session::offerWaiting, this, &PeerWindow::showOfferWaiting);
    connect(session, &Session::transferEnded, this, &PeerWindow::showResult);
    connect(session, &Session::transferEnded, this, &PeerWindow::showEnd);
    connect(session, &Session::transferEnded, this, &PeerWindow::showLastRate);
    connect(session, &Session::offerArrived, this, &PeerWindow::askAboutOffer);
    connect(session, &Session::saveTargetWanted, this, &PeerWindow::askWhereToSave);
    connect(session, &Session::questionVoid, this, [this](quint64 id) { dropQuestion(id); });
    connect(session, &Session::peerLeft, this, &PeerWindow::offerToConnectAgain);
    connect(session, &Session::phaseChanged, this, &PeerWindow::closeOnceTransferEnds);
    // A session after the first carries the transcript on, and typing goes to chat again.
    const bool again = m_connectingAgain;
    m_connectingAgain = false;
    retireLink();
    showWhatWaits();
    if (again && focusWidget() != txtFile)
        focusChatLine();
    emit sessionAttached(session);
}

void PeerWindow::askAboutOffer(const OfferQuestion &question)
{
    dropQuestion(m_question);
    m_question = question.id;
    QPointer<Session> session = m_session;
    m_questionBox = m_dialogs.askWithCheck(this, question.text, question.title, question.checkText,
                                           [this, session, id = question.id](Dialogs::Answer answer, bool checked) {
                                               if (!session)
                                                   return;
                                               if (m_question == id)
                                                   m_question = 0;
                                               session->answerOffer(id, answer == Dialogs::Yes, checked);
                                           });
}

void PeerWindow::askWhereToSave(const SaveQuestion &question)
{
    dropQuestion(m_question);
    m_question = question.id;
    // Where the last file went, in this run or an earlier one; else the user's
    // download folder.
    QString folder = m_saveFolder;
    if (folder.isEmpty())
        folder = Remembered::folder(Remembered::kSaveFolder);
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            folder = QDir::homePath();
    }
    // The proposed name fits the file system, counted in bytes as it stores them.
    const QString proposed = QDir(folder).filePath(FileNames::fitted(question.fileName));
    QPointer<Session> session = m_session;
    m_questionBox =
            m_dialogs.saveFile(this, proposed, question.filter, [this, session, id = question.id](const QString &path) {
                if (!session)
                    return;
                if (m_question == id)
                    m_question = 0;
                if (!path.isEmpty()) {
                    m_saveFolder = QFileInfo(path).absolutePath();
                    Remembered::keep(Remembered::kSaveFolder, m_saveFolder);
                }
                session->chooseSaveTarget(id, path);
            });
}

void PeerWindow::dropQuestion(quint64 id)
{
    if (id == 0 || id != m_question)
        return;
    m_question = 0;
    Dialogs::dismiss(m_questionBox);
}

void PeerWindow::showAlert(const QString &text, const QString &title)
{
    m_dialogs.inform(this, text, title);
}

void PeerWindow::buildControls()
{
    // The specified size is the default and the least; a larger window gives
    // the transcript the room.
    const QSize specified = Twips::size(this, 5385, 5505);
    setMinimumSize(specified);
    resize(specified);
    // The specified controls live in one panel that fills the window, so that a
    // transfer can disable them as a whole and leave Stop usable.
    m_controls = new QWidget(this);
    m_controls->setObjectName(QStringLiteral("controls"));
    m_controls->setGeometry(rect());
    QWidget *const form = m_controls;

    txtChat = new TranscriptBox(form);
    txtChat->setObjectName(QStringLiteral("txtChat"));
    txtChat->setGeometry(Twips::rect(this, 120, 120, 5175, 3015));
    txtChat->setReadOnly(true);
    txtChat->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtChat->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Nobody can undo in a locked box: the undo history would only keep every line twice.
    txtChat->document()->setUndoRedoEnabled(false);

    txtSend = new QLineEdit(form);
    txtSend->setObjectName(QStringLiteral("txtSend"));
    txtSend->setGeometry(Twips::rect(this, 120, 3240, 3855, 285));

    cmdSendChat = new QPushButton(QStringLiteral("Send &Chat"), form);
    cmdSendChat->setObjectName(QStringLiteral("cmdSendChat"));
    cmdSendChat->setGeometry(Twips::rect(this, 4080, 3240, 1215, 255));
    cmdSendChat->setDefault(true);
    connect(cmdSendChat, &QPushButton::clicked, this, &PeerWindow::SendChat);

    Line1 = new QFrame(form);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    const QRect line = Twips::rect(this, 240, 3600, 4920, 0);
    Line1->setGeometry(line.x(), line.y() - 1, line.width(), 2);

    cmdSelect = new QPushButton(QStringLiteral("&Select File"), form);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    cmdSelect->setGeometry(Twips::rect(this, 120, 3720, 1215, 495));
    connect(cmdSelect, &QPushButton::clicked, this, &PeerWindow::SelectFile);

    cmdSend = new QPushButton(QStringLiteral("Send &File"), form);
    cmdSend->setObjectName(QStringLiteral("cmdSend"));
    cmdSend->setGeometry(Twips::rect(this, 1440, 3720, 1215, 495));
    connect(cmdSend, &QPushButton::clicked, this, &PeerWindow::SendFile);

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
    cmdOpenFolder = new QPushButton(QStringLiteral("&Open Folder"), this);
    cmdOpenFolder->setObjectName(QStringLiteral("cmdOpenFolder"));
    cmdOpenFolder->setGeometry(Twips::rect(this, 2760, 3720, 1215, 495));
    cmdOpenFolder->setFocusPolicy(Qt::NoFocus);
    cmdOpenFolder->hide();
    connect(cmdOpenFolder, &QPushButton::clicked, this, &PeerWindow::OpenFolder);

    cmdStop = new QPushButton(QStringLiteral("S&top"), this);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    cmdStop->setGeometry(Twips::rect(this, 4080, 3720, 1215, 495));
    cmdStop->setToolTip(QStringLiteral("Stop the transfer or withdraw the offer (Esc)"));
    cmdStop->setFocusPolicy(Qt::NoFocus);
    cmdStop->setAutoDefault(false);
    cmdStop->hide();
    connect(cmdStop, &QPushButton::clicked, this, &PeerWindow::Stop);

    m_anchors = std::make_unique<Anchors>(specified);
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
    if (m_role == Role::Server)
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
            {txtChat, "Chat transcript", "The chat lines of both sides and the program's notices"},
            {txtSend, "Chat message", "The line Send Chat sends"},
            {cmdSendChat, "Send Chat", "Sends the chat message to the peer"},
            {Line1, "Separator", "Separates the chat from the file controls"},
            {cmdSelect, "Select File", "Chooses the file to send"},
            {cmdSend, "Send File", "Offers the file to the peer"},
            {txtFile, "File to send", "The path of the file Send File offers; a file dropped on the window lands here"},
            {PBar, "Transfer progress", "How much of the file has passed"},
            {lblKBps, "Transfer rate", "Kilobytes per second, once a second"},
            {cmdStop, "Stop", "Stops the transfer or withdraws the offer at once"},
            {cmdOpenFolder, "Open Folder", "Opens the folder the last file was saved in"},
    };
    for (const auto &c : controls) {
        c.control->setAccessibleName(QString::fromLatin1(c.name));
        c.control->setAccessibleDescription(QString::fromLatin1(c.description));
    }
    setAccessibleDescription(QStringLiteral("Chat with the peer and send each other files"));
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
    return takeFileDrag(event) || followLink(watched, event) || QDialog::eventFilter(watched, event);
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
        takeDrop(FileDrop::judge(drag->mimeData()));
    return true;
}

void PeerWindow::takeDrop(const FileDrop &drop)
{
    if (!drop.refusal.isEmpty()) {
        appendNotice(drop.refusal);
        return;
    }
    // As if Select File had chosen them: the next dialog opens there too.
    m_dialogFileName = drop.paths.first();
    m_selection = FileList::join(drop.paths);
    txtFile->setText(m_selection);
}

void PeerWindow::closeEvent(QCloseEvent *event)
{
    if (closingWaitsForAnswer()) {
        event->ignore();
        return;
    }
    // Closing is never refused otherwise: the socket goes and the program ends.
    if (m_session)
        m_session->close();
    event->accept();
    emit closedByUser();
}

void PeerWindow::reject()
{
    // Escape must not close the window, which would end the program; it stops,
    // also the listening or the attempts to connect again.
    if (m_connectingAgain)
        emit connectAgainWanted(false);
    else if (m_session && m_session->canStop())
        Stop();
}

bool PeerWindow::takesInput() const
{
    return m_controls->isEnabled();
}

void PeerWindow::Stop()
{
    if (m_session)
        m_session->stop();
}

void PeerWindow::OpenFolder()
{
    if (m_receivedFolder.isEmpty())
        return;
    // Where nothing can show the folder, the transcript tells the path, to copy.
    if (!m_dialogs.openFolder(m_receivedFolder))
        appendNotice(Words::noFolderProgram(m_receivedFile));
}

void PeerWindow::SendChat()
{
    if (m_session && m_session->SendChat(txtSend->text()))
        txtSend->clear();
}

void PeerWindow::SelectFile()
{
    // The file last chosen, in its folder; else the folder of an earlier run's
    // choice; else home.
    QString start = m_dialogFileName;
    if (start.isEmpty())
        start = Remembered::folder(Remembered::kOpenFolder);
    if (start.isEmpty())
        start = QDir::homePath();
    m_dialogs.openFiles(this, start, QStringLiteral("All Files (*.*)|*.*"),
                        [self = QPointer<PeerWindow>(this)](const QStringList &chosen) {
                            if (!self)
                                return;
                            if (!chosen.isEmpty()) {
                                self->m_dialogFileName = chosen.first();
                                self->m_selection = FileList::join(chosen);
                                Remembered::keep(Remembered::kOpenFolder,
                                                 QFileInfo(self->m_dialogFileName).absolutePath());
                            }
                            // A cancel leaves the box with the last choice, as the one-file dialog did.
                            self->txtFile->setText(self->m_selection);
                        });
}

void PeerWindow::SendFile()
{
    if (m_session)
        m_session->SendFiles(FileList::parse(txtFile->text()));
}

void PeerWindow::tickRateMeter()
{
    if (!m_session)
        return;
    // Between transfers the label keeps the last one's average, if it told one.
    const std::optional<QString> caption = m_session->tickRateMeter();
    if (caption && (m_session->isTransferring() || !m_lastRateShown)) {
        lblKBps->setText(*caption);
        m_lastRateShown = false;
    }
    // The bar's words change with the second, not with every chunk.
    showProgressText();
}

void PeerWindow::appendChatLine(const QString &nickname, const QString &text)
{
    appendLines(PeerText::chatLines(nickname, text, 0));
}

void PeerWindow::appendContinuation(const QString &text)
{
    // The rest of the line before, marked as every further line of a chat text is.
    appendLines(PeerText::continuationLines(text, 0));
}

void PeerWindow::appendNotice(const QString &text)
{
    appendLines({PeerText::notice(text)});
}

void PeerWindow::appendLines(const QStringList &lines)
{
    // Each line as it was said, one block each; the box wraps what is too long.
    QTextDocument *document = txtChat->document();
    // At the end of the transcript, whatever the user has selected in it.
    QTextCursor end(document);
    end.movePosition(QTextCursor::End);
    QString text;
    for (const QString &line : lines)
        text += TranscriptBox::withBreaks(line) + u'\n';
    end.insertText(text);
    if (document->characterCount() > kTranscriptChars)
        dropEarlyLines();
    txtChat->verticalScrollBar()->setValue(txtChat->verticalScrollBar()->maximum());
}

void PeerWindow::dropEarlyLines()
{
    // The oldest lines go, down to three quarters of the bound so that this runs
    // seldom; a note at the top says so. A chat text goes whole, with the lines
    // its own line breaks began.
    QTextDocument *document = txtChat->document();
    const QString note = PeerText::notice(QStringLiteral("Earlier lines were dropped.")) + u'\n';
    const int excess = document->characterCount() - kTranscriptChars * 3 / 4;
    QTextBlock last = document->findBlock(excess).next();
    while (last.isValid() && last.text().startsWith(PeerText::kContinuation))
        last = last.next();
    if (!last.isValid())
        return;
    QTextCursor cursor(document);
    cursor.setPosition(0);
    cursor.setPosition(last.position(), QTextCursor::KeepAnchor);
    cursor.insertText(note);
}

QString PeerWindow::writtenTranscript() const
{
    QString text;
    for (QTextBlock block = txtChat->document()->firstBlock(); block.isValid(); block = block.next()) {
        if (block != txtChat->document()->firstBlock())
            text += u'\n';
        text += block.text();
    }
    return TranscriptBox::asSaid(text);
}

namespace {

int percent(qint64 done, qint64 total)
{
    return total > 0 ? int(qMin<qint64>(100, done * 100 / total)) : 0;
}

} // namespace

void PeerWindow::showProgress(qint64 done, qint64 total)
{
    const bool restart = done == 0 || total != m_total;
    const int shownPercent = percent(m_done, m_total);
    m_done = done;
    m_total = total;
    if (total <= 0) {
        // Between transfers the bar is empty, and its words tell how the last one ended.
        PBar->SetMax(1);
        PBar->SetValue(0);
        showProgressText();
        return;
    }
    if (restart)
        m_ended.clear();
    if (PBar->Max() != double(total))
        PBar->SetMax(double(total));
    PBar->SetValue(double(done));
    // The percentage and the bytes are told from the same reading.
    if (restart || percent(done, total) != shownPercent)
        showProgressText();
}

void PeerWindow::showProgressText()
{
    const Session::SendPhase sending = m_session->sendPhase();
    if (m_session->isTransferring() && m_total > 0) {
        const bool inList = m_session->listLength() > 0 && sending != Session::SendPhase::Idle;
        PBar->setCaption(Words::progress(m_done, m_total, inList ? m_session->listPosition() : 0,
                                         inList ? m_session->listLength() : 0, m_session->peerStalled(), timeLeftMs()));
    } else if (sending == Session::SendPhase::Offered) {
        return; // the wait shows its own words
    } else {
        PBar->setCaption(m_ended);
    }
}

void PeerWindow::showOfferWaiting(qint64 waitedMs)
{
    if (m_session->sendPhase() != Session::SendPhase::Offered)
        return;
    PBar->setCaption(Words::waitingForAnswer(m_session->peerName(), waitedMs));
}

void PeerWindow::showEnd(const TransferReport &report)
{
    m_ended = Words::endingBar(report);
    if (!m_session->isTransferring())
        showProgressText();
}

void PeerWindow::showLastRate(const TransferReport &report)
{
    // A rate of a second that ended with the transfer would read as a transfer
    // that still runs.
    if (report.outcome == TransferReport::Outcome::Declined)
        return;
    lblKBps->setText(RateMeter::lastCaption(report.bytes, report.elapsedMs));
    m_lastRateShown = true;
}

void PeerWindow::showResult(const TransferReport &report)
{
    if (report.direction != TransferReport::Direction::Received || report.path.isEmpty())
        return;
    m_receivedFile = QFileInfo(report.path).absoluteFilePath();
    m_receivedFolder = QFileInfo(report.path).absolutePath();
    cmdOpenFolder->setToolTip(m_receivedFolder);
    cmdOpenFolder->setFocusPolicy(Qt::StrongFocus);
    cmdOpenFolder->show();
}

void PeerWindow::showPhase()
{
    // The window's own controls are closed to input while a transfer runs; Send File
    // also while our offer waits for its answer. Stop stays usable outside them.
    const bool transferring = m_session->isTransferring();
    const bool stoppable = m_session->canStop();
    QWidget *focused = focusWidget();
    if (stoppable && cmdStop->isHidden()) {
        cmdStop->setFocusPolicy(Qt::StrongFocus);
        cmdStop->show();
    }
    m_controls->setEnabled(!transferring);
    showWhatWaits();
    if (transferring && (!focused || !focused->isEnabled()))
        cmdStop->setFocus();
    if (!stoppable && !cmdStop->isHidden()) {
        const bool hadFocus = cmdStop->hasFocus();
        cmdStop->hide();
        cmdStop->setFocusPolicy(Qt::NoFocus);
        if (hadFocus)
            focusChatLine();
    }
    if (m_session->sendPhase() == Session::SendPhase::Offered && !transferring)
        showOfferWaiting(0);
    else
        showProgressText();
}

void PeerWindow::focusChatLine()
{
    // Typing goes to the chat line; while no peer is there, nowhere that takes it.
    (txtSend->isEnabled() ? static_cast<QWidget *>(txtSend) : txtChat)->setFocus();
}

std::optional<qint64> PeerWindow::timeLeftMs() const
{
    // At the average rate so far, once there is one to speak of.
    const qint64 elapsed = m_session ? m_session->transferElapsedMs() : 0;
    if (m_done <= 0 || m_total <= 0 || elapsed < 1000)
        return std::nullopt;
    return qint64(double(m_total - m_done) * double(elapsed) / double(m_done));
}

// What waits for what.

bool PeerWindow::hasPeer() const
{
    return m_session && m_session->isConnected();
}

void PeerWindow::showWhatWaits()
{
    // Chat and Send File need a peer. Chat also waits while a transfer runs: a
    // peer that takes each arrival as one message would read a line that came with
    // a chunk as part of the file.
    const bool peer = hasPeer();
    // Typing that went to chat must not land in the next control in the order
    // (the path box, or Select File on Enter): the transcript takes it meanwhile.
    const bool chatFocused = focusWidget() == txtSend || focusWidget() == cmdSendChat;
    txtSend->setEnabled(peer);
    cmdSendChat->setEnabled(peer);
    cmdSend->setEnabled(peer && m_session->readyToOffer());
    if (!peer && chatFocused)
        txtChat->setFocus();
    QString brief;
    QString why;
    if (!peer) {
        why = noPeerReason();
        if (m_connectingAgain)
            brief = m_role == Role::Server ? Words::listeningEscStops() : Words::tryingEscStops(m_againAddress);
        else
            brief = m_role == Role::Server ? Words::noPeerListensAgain() : Words::noPeerConnectsAgain();
    } else if (m_session->isTransferring()) {
        brief = Words::chatWaits();
        why = Words::chatWaitsWhy();
    }
    txtSend->setPlaceholderText(brief);
    txtSend->setToolTip(why);
    cmdSendChat->setToolTip(why);
    cmdSend->setToolTip(peer ? QString() : why);
}

QString PeerWindow::noPeerReason() const
{
    return Words::waitsForPeer(m_role == Role::Server, m_connectingAgain, m_againAddress);
}

// Connecting again.

namespace {

const QString kAgainLink = QStringLiteral("tandem:again");

} // namespace

void PeerWindow::ConnectAgain()
{
    // Only once the peer has gone; while it runs, the same key stops it.
    if (m_connectingAgain)
        emit connectAgainWanted(false);
    else if (m_session && !hasPeer())
        emit connectAgainWanted(true);
}

void PeerWindow::offerToConnectAgain()
{
    m_connectingAgain = false;
    showWhatWaits();
    if (m_role == Role::Server)
        appendLinkLine(QString(), QStringLiteral("Listen again"), QStringLiteral(" for a new peer (Ctrl+R)"));
    else
        appendLinkLine(QString(), QStringLiteral("Connect again"),
                       QStringLiteral(" to %1 (Ctrl+R)").arg(PeerText::inLine(m_againAddress)));
}

void PeerWindow::showConnectingAgain(bool running, const QString &news)
{
    retireLink();
    if (running) {
        m_connectingAgain = true;
        appendLinkLine(news + u' ', QStringLiteral("Stop"), QStringLiteral(" (Esc)"));
        showWhatWaits();
        return;
    }
    if (!news.isEmpty())
        appendNotice(news);
    offerToConnectAgain();
}

void PeerWindow::showAgainNews(const QString &text)
{
    appendNotice(text);
}

void PeerWindow::appendLinkLine(const QString &before, const QString &link, const QString &after)
{
    // One link works at a time: the one that says what Ctrl+R does now.
    retireLink();
    appendNotice(before + link + after);
    const QTextBlock line = txtChat->document()->lastBlock().previous();
    const int at = int(line.text().lastIndexOf(link));
    if (at < 0)
        return;
    QTextCursor cursor(line);
    cursor.setPosition(line.position() + at);
    cursor.setPosition(line.position() + at + int(link.size()), QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorHref(kAgainLink);
    format.setForeground(palette().link());
    format.setFontUnderline(true);
    cursor.mergeCharFormat(format);
    m_liveLink = cursor;
}

void PeerWindow::retireLink()
{
    // A link of the past reads as the text it was.
    if (m_liveLink.hasSelection())
        m_liveLink.setCharFormat(QTextCharFormat());
    m_liveLink = QTextCursor();
}

bool PeerWindow::followLink(QObject *watched, QEvent *event)
{
    if (watched != txtChat->viewport())
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const bool onLink = txtChat->anchorAt(mouse->position().toPoint()) == kAgainLink;
    if (type == QEvent::MouseMove) {
        txtChat->viewport()->setCursor(onLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
    } else if (type == QEvent::MouseButtonPress) {
        m_linkPressed = onLink && mouse->button() == Qt::LeftButton;
    } else {
        // A click, not the end of a selection that began there.
        const bool clicked =
                m_linkPressed && onLink && mouse->button() == Qt::LeftButton && !txtChat->textCursor().hasSelection();
        m_linkPressed = false;
        if (clicked)
            ConnectAgain();
    }
    // The box still selects as it always does.
    return false;
}

// Closing during a transfer.

void PeerWindow::setClosingAsks(bool asks)
{
    m_closingAsks = asks;
}

bool PeerWindow::closingWaitsForAnswer()
{
    // Nothing runs, the user chose to stop, or the run ends at once: close now.
    if (!m_closingAsks || m_closeConfirmed || !m_session || !m_session->isTransferring()) {
        Dialogs::dismiss(m_closeBox);
        return false;
    }
    if (m_closeBox)
        return true; // asked already
    m_closeBox = m_dialogs.askToClose(this, closeQuestion(), Words::closeTitle(),
                                      [self = QPointer<PeerWindow>(this)](Dialogs::Answer answer) {
                                          if (!self)
                                              return;
                                          self->m_closeBox = nullptr;
                                          if (answer != Dialogs::Yes)
                                              return;
                                          self->m_closeConfirmed = true;
                                          // The peer hears of the stop in the protocol's words.
                                          if (self->m_session)
                                              self->m_session->stop();
                                          self->close();
                                      });
    return true;
}

QString PeerWindow::closeQuestion() const
{
    return Words::closeQuestion(PeerText::inLine(m_session->transferFileName(), PeerText::kNameChars),
                                percent(m_done, m_total), timeLeftMs());
}

void PeerWindow::closeOnceTransferEnds()
{
    // The question is moot once nothing runs: it goes, and closing goes on, from
    // the event loop, as the session is still telling what ended.
    if (!m_closeBox || m_session->isTransferring())
        return;
    Dialogs::dismiss(m_closeBox);
    m_closeConfirmed = true;
    QMetaObject::invokeMethod(
            this, [this] { close(); }, Qt::QueuedConnection);
}
