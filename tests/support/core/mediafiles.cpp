/*
 * Makes small sound and video files for tests. The WAV is written field by field with no outside
 * tool, while the clip depends on ffmpeg being installed.
 */
#include "mediafiles.h"

#include <QDataStream>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtMath>

namespace MediaFiles {

bool writeWav(const QString &path, int ms)
{
    constexpr quint32 rate = 8000;
    const quint32 samples = rate * quint32(ms) / 1000;
    // Two bytes a sample: 1000 ms gives 8000 samples and 16000 bytes.
    const quint32 dataBytes = samples * 2;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream s(&file);
    s.setByteOrder(QDataStream::LittleEndian);
    s.writeRawData("RIFF", 4);
    // Counts what follows this field: 36 header bytes plus the data, so 16036 for one second.
    s << quint32(36 + dataBytes);
    s.writeRawData("WAVE", 4);
    s.writeRawData("fmt ", 4);
    // Format chunk: its length, PCM, one channel, sample rate, bytes a second, bytes a frame, bits
    // a sample.
    s << quint32(16) << quint16(1) << quint16(1) << rate << quint32(rate * 2) << quint16(2) << quint16(16);
    s.writeRawData("data", 4);
    s << dataBytes;
    for (quint32 i = 0; i < samples; ++i)
        s << qint16(8000 * qSin(2 * M_PI * 440 * i / rate));
    return s.status() == QDataStream::Ok;
}

bool hasFfmpeg()
{
    return !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty();
}

bool makeClip(const QString &path, int seconds, int framesPerSecond)
{
    if (!hasFfmpeg())
        return false;
    QProcess ffmpeg;
    // The file: prefix keeps a colon in path from being read as a protocol, and -y overwrites
    // without asking.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc=duration=%1:size=320x240:rate=%2").arg(seconds).arg(framesPerSecond),
                  // Motion JPEG: the base and good gstreamer plugins decode it.
                  QStringLiteral("-c:v"), QStringLiteral("mjpeg"), QStringLiteral("-y"),
                  QStringLiteral("file:") + path});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0
           && QFile::exists(path);
}

} // namespace MediaFiles
