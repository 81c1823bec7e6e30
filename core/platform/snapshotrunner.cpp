/*
 * Runs an outside program to write one video frame as a PNG and hands that picture back. start()
 * makes a fresh folder, launches the program there and arms the timer. The end of the process
 * leads to finished(), where a receiver calls takeFrame(), or, after a kill at the time-out, to
 * timedOut(). The process object is kept between runs, while m_folder belongs to one run and lasts
 * until takeFrame(), a failure or the next run replaces it.
 */
#include "platform/snapshotrunner.h"

#include "platform/corelog.h"
#include "platform/coreplatform.h"
#include "records/recordreader.h"

#include <QDebug>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

const QString SnapshotRunner::FrameFileName = QStringLiteral("00000001.png");

SnapshotRunner::SnapshotRunner(const QStringList &programs, int timeoutMs, QObject *parent)
    : QObject(parent)
    , m_programs(programs)
    , m_timeoutMs(timeoutMs)
{
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, &SnapshotRunner::killAtTimeout);
}

SnapshotRunner::~SnapshotRunner()
{
    if (m_process) {
        // Disconnected first, so that the end caused by the kill does not call back into a runner
        // being destroyed.
        m_process->disconnect(this);
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(1000);
        }
    }
}

SnapshotRunner *SnapshotRunner::instance()
{
    // Parentless and kept for the life of the process, as the one process
    // it holds is shared by every item.
    static SnapshotRunner *runner = new SnapshotRunner;
    return runner;
}

QStringList SnapshotRunner::arguments(const QString &program, const QString &absolutePath)
{
    // baseName() drops the folder and everything from the first dot, so "/usr/bin/ffmpeg" and
    // "ffmpeg.exe" both match.
    if (QFileInfo(program).baseName() == QLatin1String("ffmpeg")) {
        // clang-format off
        return {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                QStringLiteral("-ss"), QStringLiteral("0.1"), QStringLiteral("-i"),
                QStringLiteral("file:") + absolutePath, QStringLiteral("-frames:v"), QStringLiteral("1"),
                QStringLiteral("-an"), QStringLiteral("-y"), FrameFileName};
        // clang-format on
    }
    return {QStringLiteral("-nolirc"),      QStringLiteral("-really-quiet"),
            QStringLiteral("-ss"),          QStringLiteral("0.1"),
            QStringLiteral("-noframedrop"), QStringLiteral("-nosound"),
            QStringLiteral("-vo"),          QStringLiteral("png"),
            QStringLiteral("-frames"),      QStringLiteral("1"),
            QStringLiteral("--"),           absolutePath};
}

QString SnapshotRunner::findProgram() const
{
    for (const QString &name : m_programs) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

bool SnapshotRunner::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

bool SnapshotRunner::start(const QString &file)
{
    if (!m_process) {
        m_process = new QProcess(this);
        connect(m_process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
                &SnapshotRunner::processFinished);
    }
    if (isRunning()) {
        qCDebug(lcCore, "Mplayer is running for snapshots already");
        return false;
    }
    const QString program = findProgram();
    if (program.isEmpty()) {
        qWarning() << "No program for video snapshots on PATH:" << m_programs;
        return false;
    }
    const QString base = CoreTempDir::path();
    if (base.isEmpty())
        return false;
    // Assigning the new folder also removes one whose frame was never taken.
    m_folder = std::make_unique<QTemporaryDir>(base + QStringLiteral("/snapshot-XXXXXX"));
    if (!m_folder->isValid()) {
        m_folder.reset();
        return false;
    }
    // Left set from an earlier run, this would make a normal end report timedOut().
    m_timedOut = false;
    m_process->setWorkingDirectory(m_folder->path());
    m_process->setProgram(program);
    m_process->setArguments(arguments(program, QFileInfo(file).absoluteFilePath()));
    // Null devices keep the program from waiting for input and its output from piling up in the
    // process object.
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    m_process->start(QIODevice::ReadWrite);
    // Blocks the caller for up to 30 seconds; the run's own time-out starts counting only after
    // this.
    if (!m_process->waitForStarted(30000)) {
        m_folder.reset();
        return false;
    }
    m_timeout.start(m_timeoutMs);
    return true;
}

QString SnapshotRunner::workingFolder() const
{
    return m_folder ? m_folder->path() : QString();
}

QImage SnapshotRunner::takeFrame()
{
    // While the program runs its file may be incomplete, so the folder stays for a later call.
    if (!m_folder || isRunning())
        return QImage();
    const QString frame = m_folder->filePath(FrameFileName);
    QImage image;
    if (QFileInfo(frame).isFile())
        image = RecordReader::loadImageFile(frame);
    // A second call finds no folder and returns a null image.
    m_folder.reset();
    return image;
}

void SnapshotRunner::processFinished()
{
    m_timeout.stop();
    if (m_timedOut) {
        // Any partial frame goes with the folder before receivers hear of the time-out.
        m_folder.reset();
        emit timedOut();
        return;
    }
    // A program that ran but failed ends here too, as the exit code is not checked.
    emit finished();
}

void SnapshotRunner::killAtTimeout()
{
    if (!isRunning())
        return;
    qWarning() << "Video snapshot program stopped after" << m_timeoutMs << "ms";
    // Set before the kill, because processFinished() reads it to tell this end from a normal one.
    m_timedOut = true;
    m_process->kill();
}
