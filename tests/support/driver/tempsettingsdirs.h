#pragma once

#include "platform/paths.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A private home (with its ".quorinboard" folder) and program folder for one
// test; Paths points at them while the object lives, so tests can run in
// parallel without touching the user's files.
class TempSettingsDirs
{
public:
    TempSettingsDirs()
    {
        m_valid = m_home.isValid() && m_app.isValid() && QDir(m_home.path()).mkpath(QStringLiteral(".quorinboard"));
        Paths::setHome(m_home.path());
        Paths::setAppDir(m_app.path());
    }
    ~TempSettingsDirs()
    {
        Paths::setHome(QString());
        Paths::setAppDir(QString());
    }
    TempSettingsDirs(const TempSettingsDirs &) = delete;
    TempSettingsDirs &operator=(const TempSettingsDirs &) = delete;

    bool isValid() const { return m_valid; }
    QString home() const { return m_home.path(); }
    QString appDir() const { return m_app.path(); }

    // A file in the settings folder, where the driver writes.
    QByteArray readHome(const QString &name) const { return readFile(Paths::writablePath(name)); }
    bool writeHome(const QString &name, const QByteArray &bytes) const
    {
        return writeFile(Paths::writablePath(name), bytes);
    }
    // A file beside the program.
    QByteArray readApp(const QString &name) const { return readFile(m_app.filePath(name)); }
    bool writeApp(const QString &name, const QByteArray &bytes) const { return writeFile(m_app.filePath(name), bytes); }

private:
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static bool writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    QTemporaryDir m_home;
    QTemporaryDir m_app;
    bool m_valid = false;
};
