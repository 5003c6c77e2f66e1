#include "app/QsLogDestFile.h"

#include "platform/PrivateFile.h"

#include <QTextCodec>

#include <cstdio>

namespace QsLogging {

namespace {
void writeToStderr(const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}
QString backupName(const QString &fileName, int index)
{
    return fileName + QStringLiteral(".%1").arg(index);
}
} // namespace

void SizeRotationStrategy::beginFile(QFile *file)
{
    const qint64 size = file->size();
    // A file that is still above the limit right after a rotation could not
    // be moved away; wait for another full maximum before trying again.
    if (m_rotated && size > m_maxSizeBytes)
        m_rotateAboveBytes = size + m_maxSizeBytes;
    else
        m_rotateAboveBytes = m_maxSizeBytes;
    m_rotated = false;
    m_fileName = file->fileName();
    m_currentSizeInBytes = size;
}

void SizeRotationStrategy::beginFile(const QString &fileName, int currentSize)
{
    m_fileName = fileName;
    m_currentSizeInBytes = currentSize;
    m_rotateAboveBytes = m_maxSizeBytes;
}

void SizeRotationStrategy::countMessage(const QString &message)
{
    m_currentSizeInBytes += message.toUtf8().size();
}

bool SizeRotationStrategy::shouldRotate()
{
    return m_currentSizeInBytes > qMax(m_maxSizeBytes, m_rotateAboveBytes);
}

void SizeRotationStrategy::rotate()
{
    m_rotated = true;
    if (m_backupsCount == 0) {
        if (!removeFile(m_fileName))
            writeToStderr(QStringLiteral("QsLog: backup delete failed ") + m_fileName);
        return;
    }

    // Find the last backup that can be moved up, stopping at the first gap.
    int lastExisting = 0;
    for (int i = 1; i <= m_backupsCount; ++i) {
        if (!fileExists(backupName(m_fileName, i)))
            break;
        lastExisting = qMin(i, m_backupsCount - 1);
    }
    for (int i = lastExisting; i > 0; --i) {
        const QString older = backupName(m_fileName, i + 1);
        const QString newer = backupName(m_fileName, i);
        removeFile(older);
        if (!renameFile(newer, older))
            writeToStderr(QStringLiteral("QsLog: could not rename backup ") + newer
                          + QStringLiteral(" to ") + older);
    }

    const QString first = backupName(m_fileName, 1);
    if (fileExists(first))
        removeFile(first);
    if (!renameFile(m_fileName, first))
        writeToStderr(QStringLiteral("QsLog: could not rename log ") + m_fileName
                      + QStringLiteral(" to ") + first);
}

bool SizeRotationStrategy::removeFile(const QString &path) { return QFile::remove(path); }
bool SizeRotationStrategy::fileExists(const QString &path) { return QFile::exists(path); }
bool SizeRotationStrategy::renameFile(const QString &from, const QString &to)
{
    return QFile::rename(from, to);
}

FileDestination::FileDestination(const QString &filePath,
                                 const QSharedPointer<RotationStrategy> &rotation)
    : m_rotationStrategy(rotation)
{
    m_file.setFileName(filePath);
    if (!openFile())
        writeToStderr(QStringLiteral("QsLog: could not open log file ") + filePath);
    m_outputStream.setDevice(&m_file);
    m_outputStream.setCodec(QTextCodec::codecForName("UTF-8"));
    m_rotationStrategy->beginFile(&m_file);
}

FileDestination::~FileDestination()
{
    m_outputStream.flush();
    m_file.close();
}

bool FileDestination::openFile()
{
    // The log may hold addresses and names: readable by its owner only.
    platform::createOwnerOnlyFile(m_file.fileName());
    if (!m_file.open(QIODevice::WriteOnly | m_rotationStrategy->openModeFlag()))
        return false;
    m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

void FileDestination::write(const QString &message, LogLevel)
{
    m_rotationStrategy->countMessage(message);
    if (m_rotationStrategy->shouldRotate()) {
        m_outputStream.setDevice(nullptr);
        m_file.close();
        m_rotationStrategy->rotate();
        if (!openFile())
            writeToStderr(QStringLiteral("QsLog: could not reopen log file ") + m_file.fileName());
        m_rotationStrategy->beginFile(&m_file);
        m_outputStream.setDevice(&m_file);
        m_outputStream.setCodec(QTextCodec::codecForName("UTF-8"));
    }
    // Lines end with CR LF in the file, as the log has always been written.
    m_outputStream << message << QLatin1String("\r\n");
    m_outputStream.flush();
}

} // namespace QsLogging
