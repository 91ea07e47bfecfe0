/*
 * Keeps a list model of network services in step with one source's signals. A report is matched to
 * its row by key: it adds a row, rewrites it in place, or takes it out when the service can no
 * longer be used. Names and hosts are cleaned before they are stored, so what data() hands out
 * needs no further treatment. A separate proxy narrows the rows to those matching the typed text.
 */
#include "FoundServers.h"

namespace {
// Decides by Unicode category, for whole code points. clean() handles white space first, so tabs
// and line breaks become blanks there and never get dropped here.
bool isShown(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control: // C0, C1, DEL
    case QChar::Other_Format:  // direction overrides and isolates, zero-width marks
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return true;
    }
}
} // namespace

FoundServers::FoundServers(QObject *parent)
    : QAbstractListModel(parent)
{ }

// Works on code points, so a character outside the basic plane counts once and the final cut can't
// split it. The limit must be at least 1, since the ellipsis takes one place.
QString FoundServers::clean(const QString &text, int limit)
{
    QList<uint> kept;
    bool blank = false;
    // Past a few kilobytes nothing more would be shown anyway.
    const QList<uint> codes = text.left(4096).toUcs4();
    for (uint code : codes) {
        const auto c = static_cast<char32_t>(code);
        // Line breaks and tabs become one blank, like any run of blanks.
        if (QChar::isSpace(c)) {
            // A blank is only remembered here and written before the next kept character, so
            // leading and trailing ones vanish: "  a \t b " becomes "a b".
            blank = !kept.isEmpty();
            continue;
        }
        if (!isShown(c))
            continue;
        if (blank)
            kept.append(u' ');
        blank = false;
        kept.append(code);
        if (kept.size() > limit)
            break;
    }
    if (kept.size() > limit) {
        // With a limit of 64, an overlong text keeps 63 characters and gets the ellipsis as its
        // 64th.
        kept.resize(limit - 1);
        kept.append(0x2026);
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(kept.constData()), kept.size());
}

// Rows come only from signals sent after this call; services the source reported earlier are not
// fetched. No availableChanged is emitted here, so a caller reads available() afterwards.
void FoundServers::setSource(ServiceSource *source)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    clear();
    m_source = source;
    if (!source)
        return;
    connect(source, &ServiceSource::found, this, &FoundServers::found);
    connect(source, &ServiceSource::removed, this, &FoundServers::removed);
    connect(source, &ServiceSource::availableChanged, this, &FoundServers::availableChanged);
    connect(source, &QObject::destroyed, this, [this] {
        clear();
        emit availableChanged(false);
    });
}

bool FoundServers::available() const
{
    return m_source && m_source->available();
}

int FoundServers::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant FoundServers::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return row.nickname + QStringLiteral(" \u2014 ") + row.host + QStringLiteral(" (") + row.address + u')';
    case Qt::EditRole:
    case AddressRole:
        return row.address;
    case Qt::ToolTipRole:
        return tr("%1 port %2").arg(row.address).arg(row.port);
    case NicknameRole:
        return row.nickname;
    case HostRole:
        return row.host;
    case PortRole:
        return row.port;
    default:
        return {};
    }
}

void FoundServers::found(const FoundService &service)
{
    const int existing = rowOf(service.key);
    QString protocol;
    QString nick;
    // When an entry is repeated, the last one wins. A service without a "proto=" entry is still
    // accepted.
    for (const QByteArray &entry : service.txt) {
        if (entry.startsWith("proto="))
            protocol = QString::fromUtf8(entry.mid(6));
        else if (entry.startsWith("nick="))
            nick = QString::fromUtf8(entry.mid(5));
    }
    // Not for us: no address a connection can use, or a protocol we do not speak.
    const bool usable = ServiceSource::usableAddress(service.address) && service.port != 0
            && (protocol.isEmpty() || protocol == QLatin1String(kProtocolWord));
    // New details can make a listed service unusable, so its row has to go; an unlisted one is
    // just ignored.
    if (!usable) {
        if (existing >= 0) {
            beginRemoveRows(QModelIndex(), existing, existing);
            m_rows.removeAt(existing);
            endRemoveRows();
        }
        return;
    }
    Row row;
    row.key = service.key;
    row.nickname = clean(nick, kNameLimit);
    if (row.nickname.isEmpty())
        row.nickname = clean(service.name, kNameLimit);
    if (row.nickname.isEmpty())
        row.nickname = QStringLiteral("?");
    row.host = clean(service.host, kHostLimit);
    row.address = service.address; // numeric and checked: nothing to clean
    row.port = service.port;
    if (existing >= 0) {
        // The row keeps its place, so an update never reorders the list.
        m_rows[existing] = row;
        const QModelIndex changed = index(existing);
        emit dataChanged(changed, changed);
        return;
    }
    // Only new services are refused at the limit; updates to listed ones have already returned
    // above. A refused service is not remembered and needs another report to get in once there is
    // room.
    if (m_rows.size() >= kRowLimit)
        return;
    beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size()));
    m_rows.append(row);
    endInsertRows();
}

void FoundServers::removed(const QString &key)
{
    const int row = rowOf(key);
    // A service that was unusable or over the limit has no row, so an unknown key is normal.
    if (row < 0)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

void FoundServers::clear()
{
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int FoundServers::rowOf(const QString &key) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].key == key)
            return i;
    }
    return -1;
}

void FoundServersFilter::setTyped(const QString &typed)
{
    if (typed == m_typed)
        return;
    m_typed = typed;
    invalidateFilter();
}

bool FoundServersFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (m_typed.isEmpty())
        return true;
    const QModelIndex row = sourceModel()->index(sourceRow, 0, sourceParent);
    // Compares the separate fields, not the combined display text: "192.168" finds a row by its
    // address although the display starts with the nickname.
    for (int role : {int(FoundServers::NicknameRole), int(FoundServers::HostRole), int(FoundServers::AddressRole)}) {
        if (row.data(role).toString().startsWith(m_typed, Qt::CaseInsensitive))
            return true;
    }
    return false;
}
