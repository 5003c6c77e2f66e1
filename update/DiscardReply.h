// Ends a network request whose answer nobody waits for any more, the one way
// the update check and the downloader drop theirs.
#pragma once

class QNetworkReply;
class QObject;

// The reply stops reporting to receiver, is aborted and is deleted once the
// event loop is back (it may be inside one of its own signals). Null does
// nothing. The caller clears its own pointer first, e.g.
// discardReply(std::exchange(m_reply, nullptr), this).
void discardReply(QNetworkReply *reply, const QObject *receiver);
