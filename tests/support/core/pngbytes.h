#pragma once

#include <QByteArray>
#include <QtGlobal>

// Hand-made PNG bytes for tests of pictures that lie about themselves.

// The CRC-32 of a PNG chunk's type and data.
quint32 pngCrc(const QByteArray &bytes);

// Makes every PNG header (IHDR chunk) in bytes claim width x height, its CRC
// made to match so that only the size is a lie. Returns how many it changed.
int claimPngSize(QByteArray &bytes, quint32 width, quint32 height);

// A real PNG of width x height black RGB pixels, made in a moment and a
// few hundred kilobytes long however large it is: the deflate stream
// repeats one piece that copies zeros from the zeros before it. Decoded it
// takes width * height * 4 bytes.
QByteArray blackPng(quint32 width, quint32 height);
