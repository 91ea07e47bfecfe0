#pragma once

#include <QSet>
#include <QString>

#include <functional>

namespace FileNames {

// The longest file name the file systems we save to take, counted in bytes of the
// name as it is encoded on disk (UTF-8): 255 on ext4 and most others.
inline constexpr qsizetype kMaxNameBytes = 255;

// The bytes fileName takes on disk.
qsizetype nameBytes(const QString &fileName);

// fileName cut to at most maxBytes on disk, at a character boundary, keeping its
// extension; unchanged when it fits.
QString fitted(const QString &fileName, qsizetype maxBytes = kMaxNameBytes);

// path itself when nothing is there yet, else the first free "name (2).ext",
// "name (3).ext", ... in the same folder: an existing file is never touched. The
// name is fitted to kMaxNameBytes first. The last number used for each path is
// remembered, so that the thousandth copy of a name costs what the second did.
QString freeName(const QString &path);
// The same, where held also names paths that are taken though nothing is there yet.
QString freeName(const QString &path, const std::function<bool(const QString &)> &held);

// What the entry a user gave as the place to save a file is.
enum class SaveTarget {
    Free,   // nothing is there: the file takes the name
    InUse,  // a file, a link (also one that leads nowhere) or anything else: replacing it takes a yes
    Folder, // a folder: the file goes into it
};
// proposed: path is the name proposed, the peer's; a link there is a name in use,
// never a way into the folder it names, so that a link planted under the offered
// name cannot lead the file out of the folder. A link the user typed is followed.
SaveTarget saveTarget(const QString &path, bool proposed);

} // namespace FileNames

// The names that files still on their way will take, shared by every session of
// one program: two peers' files of one name into one folder never take the same
// free name, neither while both are in flight nor at the end. The owner of the
// sessions makes one and hands it to each; a session alone has its own.
class NamesInFlight
{
public:
    // The next free name for path, free on the disk and held by no receive.
    QString freeName(const QString &path) const;
    // The same, now held until release(): no other receive takes it meanwhile.
    QString claim(const QString &path);
    void release(const QString &path);
    qsizetype count() const { return m_held.size(); }

private:
    bool holds(const QString &path) const;
    static QString key(const QString &path);
    QSet<QString> m_held;
};
