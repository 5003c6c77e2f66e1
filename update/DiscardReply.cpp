/*
 * Unhooks the receiver first, since abort() itself emits the finished signal.
 */
#include "update/DiscardReply.h"

#include <QNetworkReply>

void discardReply(QNetworkReply *reply, const QObject *receiver)
{
    if (!reply)
        return;
    reply->disconnect(receiver);
    reply->abort();
    reply->deleteLater();
}
