/*
 * Holds the Program objects of one process, giving each the same dialogs, port, notifier and names
 * in flight. A program's signal can add another up to the limit; one that ends leaves the list,
 * and when that empties the list, ended() goes out.
 */
#include "Runs.h"

#include "core/Words.h"
#include "desktop/ConnectModel.h"
#include "desktop/Program.h"

Runs::Runs(Dialogs &dialogs, quint16 port, QObject *parent)
    : QObject(parent)
    , m_dialogs(dialogs)
    , m_port(port)
{
    // Made but not started; m_notifier is still null, so setNotifier() has to pass it on later.
    add();
}

Runs::~Runs()
{
    qDeleteAll(m_programs);
}

void Runs::setNotifier(Notifier *notifier)
{
    m_notifier = notifier;
    for (Program *program : std::as_const(m_programs))
        program->setNotifier(notifier);
}

Program *Runs::add()
{
    auto *program = new Program(m_dialogs, m_port);
    program->setNotifier(m_notifier);
    program->shareNamesInFlight(m_names);
    m_programs.append(program);
    connect(program, &Program::connectToAnotherWanted, this, [this, program](const QString &nickname) {
        if (!startAnother(nickname) && program->activePeer())
            program->activePeer()->showAgainNews(Words::runsFull(kMaxRuns));
    });
    connect(program, &Program::ended, this, [this, program] {
        // Not from inside its own signal.
        m_programs.removeAll(program);
        program->deleteLater();
        if (m_programs.isEmpty())
            emit ended();
    });
    return program;
}

void Runs::start()
{
    if (!m_programs.isEmpty())
        m_programs.first()->start();
}

Program *Runs::startAnother(const QString &nickname)
{
    // Ended programs leave the list at once, so their places are free even before deleteLater()
    // takes effect.
    if (m_programs.size() >= kMaxRuns)
        return nullptr;
    Program *program = add();
    program->start();
    ConnectModel *model = program->connectModel();
    model->editNickname(nickname);
    model->chooseClient();
    return program;
}

void Runs::closeWithoutQuestions()
{
    for (Program *program : std::as_const(m_programs))
        program->closeWithoutQuestions();
}

void Runs::endAtOnce()
{
    // Walks a copy, since a program that emits ended() meanwhile is removed from m_programs.
    for (Program *program : QList<Program *>(m_programs))
        program->endAtOnce();
}
