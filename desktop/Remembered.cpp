/*
 * Keeps short texts in a per-user QSettings file behind one switch. While it is off, reads give an
 * empty text and writes do nothing; otherwise each call opens its own store, so no settings object
 * outlives a call.
 */
#include "Remembered.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

#include <cstdio>
#include <memory>

namespace Remembered {

namespace {

bool g_enabled = false;
bool g_told = false;

// $XDG_CONFIG_HOME/tandem/tandem.conf
std::unique_ptr<QSettings> open()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("tandem"),
                                       QStringLiteral("tandem"));
}

void tellOnce(const QSettings &store)
{
    if (g_told)
        return;
    g_told = true;
    const QString text =
            QCoreApplication::translate("Remembered", "tandem: cannot write %1; settings are not remembered")
                    .arg(store.fileName());
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

void enable(bool on)
{
    g_enabled = on;
    // Whichever way it switches, the next failed write is reported again.
    g_told = false;
}

bool enabled()
{
    return g_enabled;
}

QString text(const char *key)
{
    if (!g_enabled)
        return {};
    return open()->value(QLatin1String(key)).toString();
}

void keep(const char *key, const QString &value)
{
    if (!g_enabled)
        return;
    const std::unique_ptr<QSettings> store = open();
    // An unchanged value needs no write, so a read-only file draws no complaint over it.
    if (store->contains(QLatin1String(key)) && store->value(QLatin1String(key)).toString() == value)
        return;
    if (!store->isWritable()) {
        tellOnce(*store);
        return;
    }
    store->setValue(QLatin1String(key), value);
    // setValue() alone may leave the change in memory; sync() writes it out now, so that status()
    // can show a failure.
    store->sync();
    if (store->status() != QSettings::NoError)
        tellOnce(*store);
}

QString folder(const char *key)
{
    const QString kept = text(key);
    return !kept.isEmpty() && QFileInfo(kept).isDir() ? kept : QString();
}

} // namespace Remembered
