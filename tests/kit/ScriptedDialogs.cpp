/*
 * Records each request in shown, then passes questions and file dialogs either to the real dialogs
 * in boxes or files, or to hold() as a closure that will pick a scripted answer. The closure runs
 * from a zero timer, or from answerOpen() when the box was made with keepOpen set. Queues are read
 * when the closure runs, not when the question is asked, so a test can still fill them while a box
 * is open. Replies pass through counted(), so replied covers scripted and real boxes alike.
 */
#include "ScriptedDialogs.h"

#include <QTimer>
#include <QWidget>

namespace {

// Consumes the front entry; once the queue is empty the fallback repeats. With answers holding one
// Yes, two ask() calls get Yes, then No.
template<typename T>
T next(QList<T> &queue, T otherwise)
{
    return queue.isEmpty() ? otherwise : queue.takeFirst();
}

} // namespace

Dialogs::Open ScriptedDialogs::hold(QWidget *parent, std::function<void()> answer)
{
    // A box of its own, whose going (dismissed, or its window gone) drops the reply.
    auto *box = new QObject(parent ? static_cast<QObject *>(parent) : &m_owner);
    Open open(box);
    m_open.append({open, std::move(answer)});
    // keepOpen matters only at this moment: clearing it later starts no timer for boxes already
    // held. The box is the timer's context, so deleting it first cancels the answer.
    if (!keepOpen)
        QTimer::singleShot(0, box, [this, box] {
            for (qsizetype i = 0; i < m_open.size(); ++i) {
                if (m_open[i].box == box) {
                    // Taken out before it is answered, because a hook or reply may open another
                    // dialog and change m_open. openCount() therefore no longer counts this box
                    // while its hook runs.
                    const Pending pending = m_open.takeAt(i);
                    pending.answer();
                    // The reply may have dismissed it already.
                    delete pending.box.data();
                    return;
                }
            }
        });
    return open;
}

// A dismissed box leaves a null entry behind, so the list's size would count too many: three held
// and one dismissed gives 2.
int ScriptedDialogs::openCount() const
{
    int n = 0;
    for (const Pending &pending : m_open)
        n += !pending.box.isNull();
    return n;
}

// Discards entries whose box has gone until it meets a live one, and answers just that one.
// Deleting the box also cancels its timer, if it had one.
bool ScriptedDialogs::answerOpen()
{
    while (!m_open.isEmpty()) {
        const Pending pending = m_open.takeFirst();
        if (pending.box.isNull())
            continue;
        pending.answer();
        delete pending.box.data();
        return true;
    }
    return false;
}

// Counts the reply as it passes.
template<typename Function>
Function ScriptedDialogs::counted(Kind kind, Function reply)
{
    // Logged before the reply runs, so code called by the reply already finds it in replied. The
    // generic arguments let one wrapper fit replies of different signatures.
    return [this, kind, reply = std::move(reply)](auto... args) {
        replied << kind;
        reply(args...);
    };
}

Dialogs::Open ScriptedDialogs::ask(QWidget *parent, const QString &text, const QString &title, Reply reply)
{
    shown.append({Kind::Ask, text, title});
    reply = counted(Kind::Ask, std::move(reply));
    if (boxes)
        return boxes->ask(parent, text, title, std::move(reply));
    return hold(parent, [this, reply] {
        if (whileAsking)
            whileAsking();
        reply(next(answers, No));
    });
}

// Recorded as Kind::Ask and answered from the same queue as ask(), so the two share one order of
// answers.
Dialogs::Open ScriptedDialogs::askWithCheck(QWidget *parent, const QString &text, const QString &title,
                                            const QString &checkText, CheckedReply reply)
{
    shown.append({Kind::Ask, text, title});
    checkTexts.append(checkText);
    reply = counted(Kind::Ask, std::move(reply));
    if (boxes)
        return boxes->askWithCheck(parent, text, title, checkText, std::move(reply));
    return hold(parent, [this, reply] {
        if (whileAsking)
            whileAsking();
        // A check is used up even when the answer is No, so checks needs one entry per
        // askWithCheck(), not per Yes.
        const bool checked = next(checks, false);
        reply(next(answers, No), checked);
    });
}

// The time limit is only recorded here; a scripted box never runs out by itself.
Dialogs::Open ScriptedDialogs::askAdmission(QWidget *parent, const QString &text, const QString &title, int seconds,
                                            bool alongside, Reply reply)
{
    shown.append({Kind::Admission, text, title});
    admissionTexts << text;
    admissionSeconds = seconds;
    reply = counted(Kind::Admission, std::move(reply));
    if (boxes)
        return boxes->askAdmission(parent, text, title, seconds, alongside, std::move(reply));
    return hold(parent, [this, reply] {
        if (whileAdmitting)
            whileAdmitting();
        reply(next(admissions, Yes));
    });
}

Dialogs::Open ScriptedDialogs::askToClose(QWidget *parent, const QString &text, const QString &title, Reply reply)
{
    shown.append({Kind::Close, text, title});
    reply = counted(Kind::Close, std::move(reply));
    if (boxes)
        return boxes->askToClose(parent, text, title, std::move(reply));
    return hold(parent, [this, reply] { reply(next(closeAnswers, No)); });
}

// Nothing is held for a scripted notice: it returns an empty Open, adds nothing to openCount() and
// never appears in replied.
Dialogs::Open ScriptedDialogs::inform(QWidget *parent, const QString &text, const QString &title)
{
    shown.append({Kind::Inform, text, title});
    if (boxes)
        return boxes->inform(parent, text, title);
    return Open();
}

Dialogs::Open ScriptedDialogs::openFiles(QWidget *parent, const QString &startName, const QString &filter,
                                         PathsReply reply)
{
    shown.append({Kind::Open, startName, filter});
    reply = counted(Kind::Open, std::move(reply));
    if (files)
        return files->openFiles(parent, startName, filter, std::move(reply));
    // Whole lists go first. With openLists {{a, b}} and openPaths {c}, three dialogs reply a and
    // b, then c, then an empty list.
    return hold(parent, [this, reply] {
        if (!openLists.isEmpty()) {
            reply(openLists.takeFirst());
            return;
        }
        const QString one = next(openPaths, QString());
        reply(one.isEmpty() ? QStringList() : QStringList{one});
    });
}

Dialogs::Open ScriptedDialogs::saveFile(QWidget *parent, const QString &startName, const QString &filter,
                                        PathReply reply)
{
    shown.append({Kind::Save, startName, filter});
    reply = counted(Kind::Save, std::move(reply));
    if (files)
        return files->saveFile(parent, startName, filter, std::move(reply));
    return hold(parent, [this, reply] {
        if (whileSaving)
            whileSaving();
        reply(next(savePaths, QString()));
    });
}

// Failure is reported inside the call, with no turn of the event loop between, and is not logged
// in replied.
void ScriptedDialogs::openFolder(const QString &folder, FailedReply failed)
{
    shown.append({Kind::Folder, folder, QString()});
    if (!folderOpens)
        failed(folderFailure);
}

int ScriptedDialogs::count(Kind kind) const
{
    int n = 0;
    for (const Shown &s : shown)
        n += s.kind == kind;
    return n;
}

QString ScriptedDialogs::lastText(Kind kind) const
{
    for (auto it = shown.crbegin(); it != shown.crend(); ++it) {
        if (it->kind == kind)
            return it->text;
    }
    return QString();
}

QString ScriptedDialogs::lastTitle(Kind kind) const
{
    for (auto it = shown.crbegin(); it != shown.crend(); ++it) {
        if (it->kind == kind)
            return it->title;
    }
    return QString();
}
