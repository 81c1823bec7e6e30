#pragma once

#include "core_global.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <memory>

class QImage;
class QProcess;
class QTemporaryDir;

// Takes the first frame of a video with an outside program: mplayer when it
// is on PATH, else ffmpeg. The program gets an argument list (never a shell
// string) with the file's absolute path behind "--" or "file:", so names
// beginning with '-' or looking like a protocol stay file names. Each run
// works in a fresh folder inside the process's private temporary folder,
// where the program writes "00000001.png"; the process's own current folder
// is never changed. One run at a time; a run still going after the time-out
// is killed and reports nothing.
class CORE_EXPORT SnapshotRunner : public QObject
{
    Q_OBJECT

public:
    // The frame file the programs write into the working folder.
    static const QString FrameFileName;

    // programs: names looked up on PATH in this order; a name whose base
    // name is "ffmpeg" gets ffmpeg's arguments, any other mplayer's.
    explicit SnapshotRunner(const QStringList &programs = {QStringLiteral("mplayer"), QStringLiteral("ffmpeg")},
                            int timeoutMs = 30000, QObject *parent = nullptr);
    ~SnapshotRunner() override;

    // The one runner the media items share, made on first use.
    static SnapshotRunner *instance();

    // The arguments for a program (by its base name) and an absolute path.
    static QStringList arguments(const QString &program, const QString &absolutePath);

    // The first program of the list found on PATH, or an empty string.
    QString findProgram() const;

    // Starts a run for file and waits for the program to start. False when a
    // run is going (debug message), when no program is found, when the
    // working folder cannot be made, or when the program does not start.
    bool start(const QString &file);
    bool isRunning() const;

    // The frame of the run that finished last, read from its working folder
    // (a null image when the program left none, or too large a picture);
    // the folder is removed. Meant for receivers of finished().
    QImage takeFrame();

    // The working folder of the current or last run; empty when none.
    QString workingFolder() const;
    QProcess *process() const { return m_process; }
    int timeoutMs() const { return m_timeoutMs; }

signals:
    // A run ended within the time-out; takeFrame() has its picture.
    void finished();
    // A run was killed at the time-out; no frame.
    void timedOut();

private:
    void processFinished();
    void killAtTimeout();

    QStringList m_programs;
    int m_timeoutMs;
    QProcess *m_process = nullptr;
    std::unique_ptr<QTemporaryDir> m_folder;
    QTimer m_timeout;
    bool m_timedOut = false;
};
