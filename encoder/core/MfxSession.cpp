/*
 * Turns Media SDK statuses into log text and brings up a hardware session bound to a VA-API
 * display. initializeMfxSession lets the SDK choose an implementation, maps that to an adapter
 * number, and has VaDisplay::open try the render nodes in the order renderNodesForAdapter gives
 * them; the first node that initialises becomes the session's device. When a step after the
 * session's Init fails, the session is closed here, so the caller has only the display pointer
 * left to drop.
 */
#include "encoder/core/MfxSession.h"

#include "app/QsLog.h"

#include <QDir>
#include <QFile>

#include <va/va.h>
#include <va/va_drm.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

std::string mfxStatusText(mfxStatus status, const char *unit, int line)
{
    const char *format = nullptr;
    switch (int(status)) {
    case 0: return "\n No error.\n";
    case -1: format = "\n Unknown error: %s %d\n"; break;
    case -2: format = "\n Null pointer.  Check filename/path + permissions? %s %d\n"; break;
    case -3: format = "\n Unsupported feature/library load error. %s %d\n"; break;
    case -4: format = "\n Could not allocate memory. %s %d\n"; break;
    case -5: format = "\n Insufficient IO buffers. %s %d\n"; break;
    case -6: format = "\n Invalid handle. %s %d\n"; break;
    case -7: format = "\n Memory lock failure. %s %d\n"; break;
    case -8: format = "\n Function called before initialization. %s %d\n"; break;
    case -9: format = "\n Specified object not found. %s %d\n"; break;
    case -10: format = "\n More input data expected. %s %d\n"; break;
    case -11: format = "\n More output surfaces expected. %s %d\n"; break;
    case -12: format = "\n Operation aborted. %s %d\n"; break;
    case -13: format = "\n HW device lost. %s %d\n"; break;
    case -14: format = "\n Incompatible video parameters. %s %d\n"; break;
    case -15: format = "\n Invalid video parameters. %s %d\n"; break;
    case -16: format = "\n Undefined behavior. %s %d\n"; break;
    case -17: format = "\n Device operation failure. %s %d\n"; break;
    case -18: format = "\n More bitstream data expected. %s %d\n"; break;
    case -19: format = "\n Incompatible audio parameters. %s %d\n"; break;
    case -20: format = "\n Invalid audio parameters. %s %d\n"; break;
    default: {
        char text[512];
        std::snprintf(text, sizeof text, "\nError code %d,\t%s\t%d\n\n", int(status), unit, line);
        return text;
    }
    }
    char text[512];
    // Each format above takes the unit first and the line second, so a new entry needs %s before
    // %d. A long unit path is cut to fit the buffer.
    std::snprintf(text, sizeof text, format, unit, line);
    return text;
}

void printMfxStatus(mfxStatus status, const char *unit, int line)
{
    // Into the log as one line: on standard output each text was framed by
    // blank lines. A failed call makes the encoder fall back, so INFO.
    QLOG_INFO() << "mfx:" << QString::fromStdString(mfxStatusText(status, unit, line)).simplified();
}

VaDisplay::~VaDisplay()
{
    // The display reaches the driver through m_fd, so it is terminated before the descriptor is
    // closed. m_display is set only once vaInitialize has succeeded; an object given up earlier
    // just closes its node.
    if (m_display)
        vaTerminate(VADisplay(m_display));
    if (m_fd >= 0)
        ::close(m_fd);
}

int adapterOfImplementation(mfxIMPL implementation)
{
    // The base type drops the interface bits: MFX_IMPL_HARDWARE2 combined with MFX_IMPL_VIA_VAAPI
    // still gives adapter 1.
    switch (MFX_IMPL_BASETYPE(implementation)) {
    case MFX_IMPL_HARDWARE2: return 1;
    case MFX_IMPL_HARDWARE3: return 2;
    case MFX_IMPL_HARDWARE4: return 3;
    default: return 0;
    }
}

QStringList renderNodesForAdapter(int adapter, const QString &drmSysDir)
{
    QStringList nodes = QDir(drmSysDir).entryList({QStringLiteral("renderD*")},
                                                  QDir::Dirs | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    QStringList intel;
    for (const QString &node : nodes) {
        QFile vendor(drmSysDir + QLatin1Char('/') + node + QStringLiteral("/device/vendor"));
        // A node whose vendor file cannot be read counts as not Intel, but it stays in the list
        // and is still tried.
        if (vendor.open(QIODevice::ReadOnly) && vendor.readAll().trimmed() == "0x8086")
            intel.append(node);
    }
    // With renderD128 and renderD130 from Intel and renderD129 from another vendor, adapter 1
    // gives 130, 128, 129. An adapter number past the Intel nodes leaves the order by name.
    if (adapter >= 0 && adapter < intel.size()) {
        nodes.removeOne(intel.at(adapter));
        nodes.prepend(intel.at(adapter));
    }
    return nodes;
}

namespace {

// Without sysfs (some containers) the device folder still names the nodes.
QStringList candidateNodes(int adapter)
{
    const QStringList nodes = renderNodesForAdapter(adapter, QStringLiteral("/sys/class/drm"));
    if (!nodes.isEmpty())
        return nodes;
    // Device files are listed only with QDir::System. The adapter plays no part here: the nodes
    // come by name alone.
    return QDir(QStringLiteral("/dev/dri")).entryList({QStringLiteral("renderD*")}, QDir::System, QDir::Name);
}

} // namespace

std::unique_ptr<VaDisplay> VaDisplay::open(int adapter)
{
    const QStringList nodes = candidateNodes(adapter);
    for (const QString &node : nodes) {
        const QByteArray path = QFile::encodeName(QStringLiteral("/dev/dri/") + node);
        const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            continue;
        // The object takes over the descriptor at once, so each continue below closes it through
        // the destructor.
        std::unique_ptr<VaDisplay> display(new VaDisplay);
        display->m_fd = fd;
        VADisplay va = vaGetDisplayDRM(fd);
        if (!va)
            continue;
        int major = 0, minor = 0;
        if (vaInitialize(va, &major, &minor) != VA_STATUS_SUCCESS) {
            QLOG_DEBUG() << "VA-API: cannot initialise" << path;
            vaTerminate(va); // frees what vaGetDisplayDRM made
            continue;
        }
        display->m_display = va;
        QLOG_DEBUG() << "VA-API" << major << "." << minor << "on" << path;
        return display;
    }
    return nullptr;
}

mfxStatus initializeMfxSession(MFXVideoSession &session, std::unique_ptr<VaDisplay> *display,
                               mfxIMPL *implementation, mfxVersion *version)
{
    // Only emptiness matters here, so any adapter number would do. A PC without a render node is
    // turned away before the SDK is started.
    if (candidateNodes(0).isEmpty()) {
        QLOG_DEBUG() << "hardware encoder: no DRM render node";
        return MFX_ERR_DEVICE_FAILED;
    }
    mfxVersion requested{};
    requested.Major = 1;
    requested.Minor = 0;
    mfxStatus status = session.Init(MFX_IMPL_HARDWARE_ANY | MFX_IMPL_VIA_VAAPI, &requested);
    if (status != MFX_ERR_NONE) {
        MFX_PRINT(status);
        return status;
    }
    mfxIMPL chosen = 0;
    session.QueryIMPL(&chosen);
    *display = VaDisplay::open(adapterOfImplementation(chosen));
    if (!*display) {
        MFX_PRINT(MFX_ERR_DEVICE_FAILED);
        session.Close();
        return MFX_ERR_DEVICE_FAILED;
    }
    status = session.SetHandle(MFX_HANDLE_VA_DISPLAY, (*display)->handle());
    if (status != MFX_ERR_NONE) {
        MFX_PRINT(status);
        session.Close();
        return status;
    }
    if (implementation)
        *implementation = chosen;
    // This is the version the session really has, not the 1.0 requested above; QSVEncoderImpl's
    // constructor judges usability by it.
    if (version)
        session.QueryVersion(version);
    return MFX_ERR_NONE;
}
