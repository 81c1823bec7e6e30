// Input reports from a hostile frame. Byte 0 picks the input payload length
// (1..68); the rest is cut into raw reports of that length + 1 (report id
// first) and read through Port::readPacket, the check-byte filter and the
// parser, as the reader thread does.
#include "settings/config.h"
#include "device/driver.h"
#include "driver_bufferport.h"
#include "device/packetqueue.h"
#include "platform/paths.h"

#include <QTemporaryDir>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static QTemporaryDir home;
    static Config config;
    g_config = &config;
    Paths::setHome(home.path());
    config.setSerialNumber(QStringLiteral("FUZZ"));

    const int length = 1 + data[0] % 68;
    config.inputPayloadLength = length;
    auto *port = new DriverFuzz::BufferPort;
    port->data = data + 1;
    port->size = size - 1;
    port->reportLength = size_t(length) + 1;
    // The key is zero: the fuzzer controls the unscrambled payloads.
    PacketQueue queue;
    Driver driver(port);
    driver.setPacketQueue(&queue);

    std::vector<quint8> payload(size_t(std::max(length, 3)), 0);
    for (;;) {
        const Port::ReadResult r = port->readPacket(payload.data(), length);
        if (r == Port::ReadFailed)
            break;
        if (r == Port::ReadIgnored || payload[1] == 0xFF || payload[2] == 0xFF)
            continue;
        driver.parsePacket(payload.data(), length);
    }
    while (TouchPacket *p = queue.take()) {
        if (p->count < 1 || p->count > 10)
            __builtin_trap();
        delete p;
    }
    return 0;
}
