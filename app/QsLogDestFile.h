// The log file and its rotation by size.
#pragma once

#include "app/QsLogDest.h"

#include <QFile>
#include <QIODevice>
#include <QTextStream>

namespace QsLogging {

class RotationStrategy
{
public:
    virtual ~RotationStrategy() = default;
    virtual void beginFile(QFile *file) = 0;
    virtual void countMessage(const QString &message) = 0;
    virtual bool shouldRotate() = 0;
    virtual void rotate() = 0;
    virtual QIODevice::OpenMode openModeFlag() = 0;
};

// Truncates the file at every opening and never rotates.
class NullRotationStrategy : public RotationStrategy
{
public:
    void beginFile(QFile *) override {}
    void countMessage(const QString &) override {}
    bool shouldRotate() override { return false; }
    void rotate() override {}
    QIODevice::OpenMode openModeFlag() override { return QIODevice::Truncate; }
};

// Continues an existing file; once the counted bytes (UTF-8, line ends not
// counted) pass the maximum, the file becomes "<name>.1", "<name>.1" becomes
// "<name>.2", and so on up to the old-file count.
class SizeRotationStrategy : public RotationStrategy
{
public:
    static constexpr int kMaxBackups = 10;

    void beginFile(QFile *file) override;
    void beginFile(const QString &fileName, int currentSize);
    void countMessage(const QString &message) override;
    bool shouldRotate() override;
    void rotate() override;
    QIODevice::OpenMode openModeFlag() override { return QIODevice::Append; }

    void setMaxSize(qint64 bytes) { m_maxSizeBytes = bytes; }
    void setOldFileCount(int count) { m_backupsCount = qMin(count, kMaxBackups); }

protected:
    virtual bool removeFile(const QString &path);
    virtual bool fileExists(const QString &path);
    virtual bool renameFile(const QString &from, const QString &to);

private:
    QString m_fileName;
    qint64 m_currentSizeInBytes = 0;
    qint64 m_maxSizeBytes = 0;
    int m_backupsCount = 0;
    // Size the file must pass before the next rotation. Normally the maximum;
    // after a rotation that could not move the file away it is pushed one
    // maximum further, so a stuck rename is not retried on every line.
    qint64 m_rotateAboveBytes = 0;
    bool m_rotated = false;
};

class FileDestination : public Destination
{
public:
    FileDestination(const QString &filePath, const QSharedPointer<RotationStrategy> &rotation);
    ~FileDestination() override;
    void write(const QString &message, LogLevel level) override;
    bool isValid() override { return m_file.isOpen(); }

private:
    bool openFile();

    QFile m_file;
    QTextStream m_outputStream;
    QSharedPointer<RotationStrategy> m_rotationStrategy;
};

} // namespace QsLogging
