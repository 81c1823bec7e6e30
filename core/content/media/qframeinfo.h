#pragma once

#include "core_global.h"

#include <QImage>

// One frame of an animated picture: the decoded image and how long it stays
// on screen (ms; -1 when unknown). The end marker is a value of its own that
// hosts may use to end a list of frames.
class CORE_EXPORT QFrameInfo
{
public:
    QFrameInfo() = default;
    explicit QFrameInfo(bool endMarker)
        : m_endMarker(endMarker)
    {
    }
    QFrameInfo(const QImage &image, int delay)
        : m_image(image)
        , m_delay(delay)
    {
    }

    // Only the all-default value is invalid.
    bool isValid() const { return m_endMarker || !m_image.isNull() || m_delay != -1; }
    bool isEndMarker() const { return m_endMarker; }
    static QFrameInfo endMarker() { return QFrameInfo(true); }

    QImage image() const { return m_image; }
    int delay() const { return m_delay; }

private:
    QImage m_image;
    int m_delay = -1;
    bool m_endMarker = false;
};
