/*
 * Plays the network's part in memory. What is sent is kept and, on joined links, queued to the far
 * link's inbox, where arrived announces it and read() fetches it. Delivery is only arithmetic on
 * two counters, what the far end has read and what the kernel holds, so a test can stall the
 * stream and release it step by step.
 */
#include "TestLink.h"

#include "core/MessageSplitter.h"

void TestLink::arrive(QByteArrayView bytes)
{
    if (!m_connected)
        return;
    m_inbox.append(bytes.data(), bytes.size());
    emit arrived();
}

TestLink::TestLink(DrivenClock *shared, QObject *parent)
    : Link(parent)
    , clock(shared ? *shared : m_ownClock)
{ }

void TestLink::join(TestLink &a, TestLink &b)
{
    a.m_far = &b;
    b.m_far = &a;
}

void TestLink::quiet()
{
    clock.advance(MessageSplitter::kEndQuietMs);
}

void TestLink::hangUp(const QString &reason)
{
    if (!m_connected)
        return;
    // Cleared before the signal, so a slot that tries to send gets false.
    m_connected = false;
    emit lost(reason);
}

void TestLink::holdBack(bool holding, qint64 kernelBytes)
{
    m_holding = holding;
    m_kernelBytes = kernelBytes;
    if (!holding)
        readSome(sent.size());
}

void TestLink::readSome(qint64 bytes)
{
    const qint64 before = bytesDelivered();
    m_peerRead = qMin<qint64>(sent.size(), m_peerRead + bytes);
    if (bytesDelivered() != before)
        emit written();
}

qint64 TestLink::bytesDelivered() const
{
    // With 100 bytes sent, 30 read and 50 kernel bytes, 80 count as delivered; the cap stops the
    // sum from passing what was sent.
    return qMin<qint64>(sent.size(), m_peerRead + m_kernelBytes);
}

bool TestLink::send(QByteArrayView bytes)
{
    if (!m_connected)
        return false;
    sent.append(bytes.data(), bytes.size());
    messages.append(bytes.toByteArray());
    if (m_far) {
        // As TCP delivers: later, in order, with no boundary of its own.
        QMetaObject::invokeMethod(
                m_far, [far = m_far, bytes = bytes.toByteArray()] { far->arrive(bytes); }, Qt::QueuedConnection);
    }
    if (!m_holding)
        m_peerRead = sent.size();
    return true;
}

void TestLink::read(QByteArray &buffer)
{
    // What comes while the reading is off waits in the inbox, as it would in TCP.
    if (!readingOn)
        return;
    buffer.append(m_inbox);
    m_inbox.clear();
}

void TestLink::setReading(bool on)
{
    readingOn = on;
}
