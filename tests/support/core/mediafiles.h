#pragma once

#include <QString>

// Media files made at test time in a folder the test owns.
namespace MediaFiles {

// A mono 16-bit PCM WAV of a 440 Hz tone, ms long at 8000 samples per
// second. Returns false when the file cannot be written.
bool writeWav(const QString &path, int ms);

// A 320 x 240 test-pattern clip of the given seconds and frames per
// second, made with ffmpeg. False when ffmpeg is missing or fails.
bool makeClip(const QString &path, int seconds = 1, int framesPerSecond = 25);

// Whether ffmpeg is on PATH.
bool hasFfmpeg();

} // namespace MediaFiles
