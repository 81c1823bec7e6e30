// A hostile frame's sysfs entry: byte 0 gives the length of the uevent
// text that follows, the rest is the report descriptor. Both are read
// through the real port opening over a private sysfs tree, and once more
// through the parsers alone. An opened port has payload lengths the report
// key can scramble, taken from the descriptor.
#include "device/port.h"
#include "platform/hidraw/hidrawdescriptor.h"
#include "platform/hidraw/hidrawopener.h"
#include "platform/hidraw/hidrawport.h"
#include "settings/config.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &)
{
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Stands in for the device node: a descriptor that goes nowhere, the ids of
// a served frame, and the fuzzed descriptor through the ioctl path.
class NullOpener : public HidrawOpener
{
public:
    explicit NullOpener(const QByteArray &descriptor)
        : m_descriptor(descriptor)
    {
    }
    int openDevice(const QString &) override { return ::open("/dev/null", O_RDWR | O_CLOEXEC); }
    bool rawInfo(int, quint16 *vendor, quint16 *product) override
    {
        *vendor = 0x04D8;
        *product = 0x003F;
        return true;
    }
    QByteArray reportDescriptor(int) override { return m_descriptor; }

private:
    QByteArray m_descriptor;
};

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir sys;
    static const QString deviceDir = sys.path() + QStringLiteral("/class/hidraw/hidraw0/device");
    static const bool ready = (qInstallMessageHandler(quiet), QDir().mkpath(deviceDir));
    check(ready);
    if (size < 1)
        return 0;

    const size_t ueventLength = std::min<size_t>(data[0], size - 1);
    const QByteArray uevent(reinterpret_cast<const char *>(data + 1), int(ueventLength));
    const QByteArray descriptor(reinterpret_cast<const char *>(data + 1 + ueventLength), int(size - 1 - ueventLength));

    // The parsers alone.
    quint16 vendor = 0;
    quint16 product = 0;
    const bool ids = HidrawPort::parseHidId(uevent, &vendor, &product);
    const HidrawDescriptor reports(descriptor);
    for (int id : {-1, 0, 3, 4, 255, 256}) {
        check(reports.inputReportLength(id) >= 0 && reports.outputReportLength(id) >= 0);
        if (id < 0 || id > 255)
            check(reports.inputReportLength(id) == 0 && reports.outputReportLength(id) == 0);
    }

    // The real opening.
    check(writeFile(deviceDir + QStringLiteral("/uevent"), uevent));
    check(writeFile(deviceDir + QStringLiteral("/report_descriptor"), descriptor));
    Config config;
    g_config = &config;
    config.inputPayloadLength = 0;
    config.outputPayloadLength = 0;
    {
        HidrawPort port(sys.path(), new NullOpener(descriptor));
        const bool opened = port.open();
        check(!opened || (ids && HidrawPort::matches(vendor, product)));
        if (opened) {
            const int in = config.inputPayloadLength;
            const int out = config.outputPayloadLength;
            check(in >= 1 && in <= Port::ReportKeyLength && out >= 1 && out <= Port::ReportKeyLength);
            check(in == reports.inputReportLength(Port::InputReportId) - 1);
            check(out == reports.outputReportLength(config.outputReportId) - 1);
        } else {
            check(config.inputPayloadLength == 0 && config.outputPayloadLength == 0);
        }
    }
    g_config = nullptr;
    return 0;
}
