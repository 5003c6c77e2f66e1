/*
 * Answers questions about this PC's addresses, network and hardware by fetching fresh facts from
 * the platform layer and running them through selection rules. The public getters are thin: they
 * obtain the adapter list, a network state or the machine facts and hand it to a static function
 * that decides. The address, type and network state rules share the same tests for virtual, wired
 * and wireless adapters, so a change to one of those tests shifts several answers together. The
 * network name comes from the network manager, or from a state built out of the adapters when it
 * gives none.
 */
#include "app/HardInfoManager.h"

#include "app/QsLog.h"
#include "platform/MachineFacts.h"

#include <QHostInfo>

const QString HardInfoManager::kUnknownMac = QStringLiteral("UNKNOWN MAC");

namespace {

const QString kNoAddress = QStringLiteral("0.0.0.0");
const QString kLoopbackAddress = QStringLiteral("127.0.0.1");
constexpr int kMacBytes = 6;
constexpr int kSignatureChars = 12;

HardInfoManager::AdapterList systemAdapters()
{
    // A failed listing is treated as no adapters, so callers get their ordinary "nothing found"
    // results: an empty address, type 3 or "UNKNOWN MAC".
    return platform::listNetworkAdapters().value_or(HardInfoManager::AdapterList());
}

} // namespace

HardInfoManager::HardInfoManager(QObject *parent) : QObject(parent) {}

HardInfoManager::~HardInfoManager() = default;

bool HardInfoManager::isExcludedAsVirtual(const Adapter &adapter)
{
    const QString lower = adapter.description.toLower();
    return lower.contains(QLatin1String("vmware")) || lower.contains(QLatin1String("virtual"));
}

bool HardInfoManager::isWired(const Adapter &adapter)
{
    return adapter.description.toLower().contains(QLatin1String("ethernet"))
           || adapter.description.contains(QLatin1String("PCI"))
           || adapter.type == platform::AdapterTypeEthernet;
}

bool HardInfoManager::isWireless(const Adapter &adapter)
{
    // Testing isWired first keeps the two kinds exclusive: an adapter that counts as wired is
    // never wireless too, whatever its type says.
    return !isWired(adapter) && adapter.type == platform::AdapterTypeWireless;
}

bool HardInfoManager::hasValidAddress(const Adapter &adapter)
{
    return adapter.ipAddress != kNoAddress && adapter.ipAddress != kLoopbackAddress;
}

QString HardInfoManager::plainMacText(const QByteArray &address)
{
    QString text;
    // Longer addresses are cut to six bytes and shorter ones give a shorter text; an empty address
    // gives an empty text. The uchar cast keeps bytes from 0x80 up from being read as negative,
    // and the zero padding turns 0x0a into "0a", so each byte takes exactly two characters.
    const int count = qMin(address.size(), kMacBytes);
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("%1").arg(uchar(address.at(i)), 2, 16, QLatin1Char('0'));
    return text;
}

QString HardInfoManager::formatMacAddress(const QString &plainText)
{
    QString text = plainText;
    // Twelve characters need 12 / 2 - 1 = 5 colons. Each one inserted shifts the rest by one, so
    // they go in at 2, 5, 8, 11 and 14, which is 2 + 3 * k. For an empty text the count is -1 and
    // the loop does not run.
    const int insertions = plainText.size() / 2 - 1;
    for (int k = 0; k < insertions; ++k)
        text.insert(2 + 3 * k, QLatin1Char(':'));
    return text;
}

QByteArray HardInfoManager::macTextToBytes(const QString &colonText)
{
    QByteArray bytes;
    const QStringList parts = colonText.split(QLatin1Char(':'));
    for (const QString &part : parts) {
        // An empty part, as between two adjacent colons, adds no byte, whereas a part that is not
        // hexadecimal adds a 0 byte. Of a value above 0xFF only the low byte is kept.
        if (part.isEmpty())
            continue;
        if (bytes.size() == kMacBytes)
            break;
        bytes.append(char(part.toUInt(nullptr, 16) & 0xFF));
    }
    return bytes;
}

QString HardInfoManager::selectLocalIP(const AdapterList &adapters)
{
    QString wired;
    QString wireless;
    for (const Adapter &adapter : adapters) {
        if (isExcludedAsVirtual(adapter) || !hasValidAddress(adapter))
            continue;
        if (isWired(adapter)) {
            wired = adapter.ipAddress; // the first wired adapter wins at once
            break;
        }
        if (isWireless(adapter))
            wireless = adapter.ipAddress; // a later wireless adapter replaces it
    }
    if (!wired.isEmpty())
        return wired;
    if (!wireless.isEmpty())
        return wireless;
    debugLog("ip is NULL");
    return QString();
}

QStringList HardInfoManager::selectAllLocalIPs(const AdapterList &adapters)
{
    QStringList addresses;
    for (const Adapter &adapter : adapters) {
        // Unlike selectLocalIP, this walk does not call isExcludedAsVirtual, so a virtual adapter
        // with a gateway is listed.
        if ((isWired(adapter) || isWireless(adapter)) && hasValidAddress(adapter)
            && adapter.gateway != kNoAddress)
            addresses.append(adapter.ipAddress);
    }
    return addresses;
}

int HardInfoManager::selectNetworkType(const AdapterList &adapters)
{
    bool wireless = false;
    for (const Adapter &adapter : adapters) {
        if (isExcludedAsVirtual(adapter) || !hasValidAddress(adapter))
            continue;
        // Wired wins wherever it stands in the list, so a wireless match is only remembered until
        // the walk ends. With a wireless adapter followed by a wired one the result is 1.
        if (isWired(adapter))
            return 1;
        if (isWireless(adapter))
            wireless = true;
    }
    return wireless ? 2 : 3;
}

QString HardInfoManager::selectWirelessMac(const AdapterList &adapters,
                                           const PermanentAddressLookup &permanentAddress)
{
    QString text;
    for (const Adapter &adapter : adapters) {
        const QString lower = adapter.description.toLower();
        // The adapter type is compared directly instead of through isWireless, because that would
        // reject a wireless card whose description contains "PCI".
        const bool qualifies = adapter.type == platform::AdapterTypeWireless && !adapter.usb
                               && !lower.contains(QLatin1String("virtual"))
                               && !lower.contains(QLatin1String("direct"))
                               && !lower.contains(QLatin1String("vmware"));
        if (!qualifies)
            continue;
        debugLog("\tAdapter Name: \t%s\n", qPrintable(adapter.name));
        debugLog("\tAdapter Desc: \t%s\n", qPrintable(adapter.description));
        // The current address stands in while no permanent one is known, and the walk goes on. A
        // later qualifying adapter therefore replaces it, and the first permanent address ends the
        // search. This is why the result can be in either plain or colon form.
        text = plainMacText(adapter.hardwareAddress);
        debugLog("\tAdapter current address: \t%s\n", qPrintable(text));
        const std::optional<QByteArray> permanent =
            permanentAddress ? permanentAddress(adapter.name) : std::nullopt;
        if (permanent) {
            text = formatMacAddress(plainMacText(*permanent));
            debugLog("\tAdapter origin mac address: \t%s\n", qPrintable(text));
            break;
        }
    }
    // A text made up only of '0' characters counts as no address, just like an empty one, and ends
    // as "UNKNOWN MAC".
    bool nonZero = false;
    for (const QChar c : qAsConst(text)) {
        if (c != QLatin1Char('0')) {
            nonZero = true;
            break;
        }
    }
    if (!text.isEmpty() && nonZero) {
        debugLog("MAC:%s", qPrintable(text));
        return text;
    }
    return kUnknownMac;
}

QString HardInfoManager::selectNetworkName(const platform::NetworkState &state)
{
    if (!state.online)
        return QStringLiteral("NULL");
    // Two separate passes let a wireless network win over a wired one listed before it. Its name
    // is returned as it is, even when empty; "NULL" is left for a state that has neither kind.
    for (const platform::ActiveNetwork &network : state.active) {
        if (network.bearer == platform::ActiveNetwork::Bearer::Wlan)
            return network.name;
    }
    for (const platform::ActiveNetwork &network : state.active) {
        if (network.bearer == platform::ActiveNetwork::Bearer::Ethernet)
            return QStringLiteral("Ethernet");
    }
    return QStringLiteral("NULL");
}

platform::NetworkState HardInfoManager::networkStateFromAdapters(const AdapterList &adapters,
                                                                 const WirelessNameLookup &wirelessName)
{
    platform::NetworkState state;
    for (const Adapter &adapter : adapters) {
        if (isExcludedAsVirtual(adapter) || !hasValidAddress(adapter))
            continue;
        platform::ActiveNetwork network;
        if (isWireless(adapter)) {
            network.bearer = platform::ActiveNetwork::Bearer::Wlan;
            // Unknown stays empty: the interface's name is no network's name.
            network.name = wirelessName ? wirelessName(adapter.name) : QString();
        } else if (isWired(adapter)) {
            network.bearer = platform::ActiveNetwork::Bearer::Ethernet;
            network.name = adapter.name;
        } else {
            continue;
        }
        state.active.append(network);
    }
    // Online is derived from the list, so when no adapter passes the tests selectNetworkName
    // answers "NULL".
    state.online = !state.active.isEmpty();
    return state;
}

QString HardInfoManager::getLocalIP() const
{
    return selectLocalIP(systemAdapters());
}

QStringList HardInfoManager::getAllLocalIPs()
{
    return selectAllLocalIPs(systemAdapters());
}

QString HardInfoManager::getMacAddress() const
{
    return queryWirelessMacAddress();
}

QString HardInfoManager::queryWirelessMacAddress() const
{
    return selectWirelessMac(systemAdapters(), &platform::permanentHardwareAddress);
}

bool HardInfoManager::isUsbAdapter(const QString &adapterName)
{
    return platform::isUsbAdapter(adapterName);
}

QString HardInfoManager::getHostName() const
{
    return QHostInfo::localHostName();
}

QString HardInfoManager::getNetworkName() const
{
    std::optional<platform::NetworkState> state = platform::queryNetworkManager(kNetworkManagerTimeoutMs);
    // Only a missing answer leads to the adapters. A state that reports being offline is an answer
    // and is used as it stands.
    if (!state)
        state = networkStateFromAdapters(systemAdapters(), &platform::wirelessNetworkName);
    return selectNetworkName(*state);
}

int HardInfoManager::getNetworkType()
{
    return selectNetworkType(systemAdapters());
}

QString HardInfoManager::signatureText(const QString &identifier)
{
    QString text;
    for (const QChar c : identifier) {
        // isLetterOrNumber also accepts letters and digits of other scripts, so the limit of 0x80
        // is what restricts the signature to ASCII.
        if (c.isLetterOrNumber() && c.unicode() < 0x80)
            text += c;
    }
    // Separators are gone before the length is judged. "WD-12AB" becomes "WD12AB" and is padded to
    // "WD12AB000000", while "S3Z9-NB0K-123456X" has fifteen characters left and keeps the last
    // twelve, "9NB0K123456X".
    if (text.size() > kSignatureChars)
        text = text.right(kSignatureChars);
    text = text.leftJustified(kSignatureChars, QLatin1Char('0'));
    // An identifier without usable characters has been padded to twelve zeros by now, so this one
    // test catches it together with an identifier of zeros only.
    if (text.count(QLatin1Char('0')) == kSignatureChars)
        return QString();
    return text;
}

QString HardInfoManager::getBiosSerialNumber() const
{
    return platform::readMachineFacts(m_systemRoot).biosSerial;
}

QString HardInfoManager::getDiskSignature() const
{
    return signatureText(platform::readMachineFacts(m_systemRoot).diskSerial);
}

QString HardInfoManager::getMachineInfo() const
{
    // One read supplies all the fields. A fact that could not be read leaves its label in place
    // with nothing after it, so the text always has the same three lines.
    const platform::MachineFacts facts = platform::readMachineFacts(m_systemRoot);
    const QString uuid = facts.productUuid.isEmpty() ? facts.machineId : facts.productUuid;
    return QStringLiteral("Vendor:") + facts.vendor + QStringLiteral("\r\nUUID:") + uuid
           + QStringLiteral("\r\nSignature:") + signatureText(facts.diskSerial);
}
