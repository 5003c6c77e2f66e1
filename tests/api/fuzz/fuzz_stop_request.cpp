// libFuzzer entry point: one stop-request datagram as the listener reads it.
#include "localstop/LocalConmunicationReceiver.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray datagram = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    const int requests = LocalConmunicationReceiver::stopRequestsIn(datagram);
    // At most one request per line.
    if (requests < 0 || requests > datagram.count('\n') + 1)
        abort();
    return 0;
}
