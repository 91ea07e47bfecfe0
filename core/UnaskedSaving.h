#pragma once

#include "core/UnaskedRun.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class NamesInFlight;
class QTimer;

// Offers saved without a question: after the user ticked "the same folder" for
// one run, or every offer in runs (the terminal's --yes), where a pause only
// starts the next run and a full run is asked about until a pause. It says where
// an offer goes, or that it is asked about, and tells when and why saving without
// a question ends.
class UnaskedSaving : public QObject
{
    Q_OBJECT
public:
    UnaskedSaving(std::function<qint64()> now, std::function<QString()> peerName, QObject *parent = nullptr);

    // Every offer from now on goes into folder; replace: a file of its name there
    // is replaced once the new one is whole, else the next free name is taken.
    void saveEveryOfferIn(const QString &folder, bool replace);
    // The user chose path for an offer; sameFolder: the question's box was ticked,
    // and the next files of this run go beside it.
    void chosen(const QString &path, bool sameFolder);
    // An offer of name came: the path it is saved at without a question, or
    // nothing when the user is asked.
    std::optional<QString> take(const QString &name);
    // The free names it chooses skip those that other receives of the program hold.
    void setNamesInFlight(std::shared_ptr<const NamesInFlight> names) { m_names = std::move(names); }
    // A file of a name of our own choosing never replaces one that is there.
    bool replaces() const { return m_replace; }
    // Our user stopped a receive: the next offer is asked about.
    void stop();
    // The file received ended, however it ended.
    void fileEnded();
    // No more offers come.
    void peerGone();
    // Where offers go without a question; empty when they are asked about.
    QString folder() const { return m_folder; }

signals:
    void notice(const QString &text);

private:
    bool takeInRun();
    void end(bool atOffer);

    std::function<qint64()> m_now;
    std::function<QString()> m_peerName;
    std::shared_ptr<const NamesInFlight> m_names;
    QString m_folder;
    bool m_everyRun = false; // a pause starts a new run (the terminal's --yes)
    bool m_replace = false;
    bool m_fullTold = false; // the full run of every offer was told
    bool m_peerGone = false;
    UnaskedRun m_run;
    QTimer *m_pauseTimer = nullptr; // tells when the pause has ended the run
};
