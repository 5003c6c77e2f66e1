/*
 * Calls the callback table it was built with directly on the caller's thread, while a mutex guards
 * the allowed sender list.
 */
#include "tests/support/FakeStreamReceiver.h"

FakeStreamReceiver::FakeStreamReceiver(const StreamReceiverCallbacks &table, void *owner)
    : m_table(table), m_owner(owner)
{
}

void FakeStreamReceiver::setAllowedSenders(const QStringList &addresses)
{
    QMutexLocker lock(&m_mutex);
    m_allowed = addresses;
}

QStringList FakeStreamReceiver::allowedSenders() const
{
    QMutexLocker lock(&m_mutex);
    return m_allowed;
}

void FakeStreamReceiver::teardownLoading(const QString &address)
{
    // The Latin-1 text is a temporary that dies when this call returns, so the callback must copy
    // the address to keep it.
    m_table.loading_notice(m_owner, address.toLatin1().constData());
}

void FakeStreamReceiver::deliver(const QString &address, const QByteArray &payload, int type)
{
    m_table.packet(address.toLatin1().constData(), reinterpret_cast<const unsigned char *>(payload.constData()),
                   payload.size(), type);
}

StreamReceiverFactory FakeStreamReceiver::factory(FakeStreamReceiver **created)
{
    return [created](const StreamReceiverCallbacks &table, void *owner) {
        auto receiver = std::make_unique<FakeStreamReceiver>(table, owner);
        // The test gets a non-owning pointer, valid only while the returned link lives.
        if (created)
            *created = receiver.get();
        return std::unique_ptr<StreamReceiverLink>(std::move(receiver));
    };
}
