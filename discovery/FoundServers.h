#pragma once

#include "discovery/ServiceSource.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QSortFilterProxyModel>

// The servers found on the network, one row each in the order they appeared, for
// the Client role's address box. Everything shown comes from the network: it is
// cut short, cleaned of control and direction characters, and only plain text.
// The text the box takes from a row (its edit role) is the numeric address alone.
class FoundServers : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles {
        NicknameRole = Qt::UserRole + 1,
        HostRole,
        AddressRole,
        PortRole,
    };
    static constexpr int kNameLimit = 64;
    static constexpr int kHostLimit = 64;
    static constexpr int kRowLimit = 100;
    static constexpr const char *kProtocolWord = "tandem1";

    explicit FoundServers(QObject *parent = nullptr);

    // The source may go before the model; the rows go with it.
    void setSource(ServiceSource *source);
    bool available() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Network text made harmless: no control, format or separator characters,
    // blanks squeezed, at most limit characters (cut with an ellipsis).
    static QString clean(const QString &text, int limit);

signals:
    void availableChanged(bool available);

private:
    struct Row
    {
        QString key;
        QString nickname;
        QString host;
        QString address;
        quint16 port = 0;
    };

    void found(const FoundService &service);
    void removed(const QString &key);
    void clear();
    int rowOf(const QString &key) const;

    QPointer<ServiceSource> m_source;
    QList<Row> m_rows;
};

// The rows whose nickname, host or address starts with what was typed, without
// regard to case; all rows for an empty text.
class FoundServersFilter : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setTyped(const QString &typed);
    QString typed() const { return m_typed; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString m_typed;
};
