// The process-wide store of the shared settings file: reads every value into
// a GlobalVar record at construction and writes the values its setters
// change. The file is per user (the system has no folder every user may
// write): "<config>/vexocastClient/vexocast.ini", or the file named by the
// environment variable VEXOCAST_SHARED_SETTINGS. It holds passwords, so it is
// kept readable by its owner only.
//
// Created and used on the GUI thread; setters and getters take the store's
// lock, so a worker may call them too.
#pragma once

#include "app/GlobalVar.h"

#include <QDir>
#include <QFileSystemWatcher>
#include <QMutex>
#include <QObject>
#include <QSettings>
#include <QSharedPointer>

class GlobalVarStorage : public QObject
{
    Q_OBJECT
public:
    // The one store of the process, created on first use.
    static GlobalVarStorage *instance();
    static QString defaultSettingsPath();

    // A store on the given file (tests and tools; the program uses instance()).
    explicit GlobalVarStorage(const QString &settingsPath, QObject *parent = nullptr);
    ~GlobalVarStorage() override;

    QString settingsPath() const;
    QSharedPointer<GlobalVar> getGlobalVar() const;

    // Setters: change the record and write their key (see the key names in
    // GlobalVar.h and the three record parts).
    void setSaveDirectory(const QDir &dir);
    void setFullScreenMode(bool on);
    void setGroupNeedMirror(bool on);
    void setMirrorNameNeed(bool on);
    void setLogClear(int value);
    void setMainWindowStyle(int style); // negative values are stored as 0
    bool setScreenType(int index);      // index 0..4 of 1, 2, 4, 9, 16; false (nothing changed) outside
    void setNetwork(const QString &name, const QString &password, const QString &address);
    void setOperationResult(int result); // not written to the file
    void setPinCode(const QString &pin); // also sets the PIN switch as the loader would read it
    void setName(const QString &name);
    void setPassword(const QString &password); // empty: six fresh random digits
    void setScreenGroupMode(int mode);
    void setPasswordEnable(const QString &value); // enabled when not empty

    QDir getSaveDirectory() const;
    int getLogClear() const;
    int getScreenTypeIndex() const; // -1 when the stored count is not in the table
    void getNetwork(QString *name, QString *password, QString *address) const;
    QString getPassword() const;
    int getScreenGroupMode() const;
    QString getSystemName() const;
    bool getGroupNeedMirror() const;
    // "success" (0), "cancel" (1), "failed" (-1..-3), else empty; then back to 1.
    QString takeOperationResultText();

    // Six decimal digits, 100000 to 999999, from the system's random source.
    static QString randomDigits();

    static constexpr int kScreenCounts[5] = {1, 2, 4, 9, 16};

private slots:
    void onConfigFileChanged(const QString &path);

private:
    void loadAll();
    void buildDeviceIdentity();
    void loadBackgroundImage();
    void writeValue(const QString &key, const QVariant &value);
    void keepFilePrivate();

    mutable QMutex m_mutex;
    QString m_path;
    QSettings m_settings;
    QFileSystemWatcher m_watcher;
    QSharedPointer<GlobalVar> m_current;
};
