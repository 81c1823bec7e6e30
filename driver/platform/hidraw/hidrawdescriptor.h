#pragma once

#include <QByteArray>
#include <QtGlobal>

// The report lengths a HID report descriptor declares. Only what the link
// needs: per report id the bytes of its input and output reports, the id
// byte included. Malformed descriptors give lengths of 0.
class HidrawDescriptor
{
public:
    explicit HidrawDescriptor(const QByteArray &descriptor);

    // Bytes of one report with this id, id byte included; 0 when the
    // descriptor declares no such report.
    int inputReportLength(int reportId) const;
    int outputReportLength(int reportId) const;
    // The first usage page of the descriptor (0 when none).
    quint16 usagePage() const { return m_usagePage; }

private:
    enum Kind { Input, Output, KindCount };
    int length(Kind kind, int reportId) const;

    qint64 m_bits[KindCount][256] = {};
    bool m_usesIds = false;
    quint16 m_usagePage = 0;
};
