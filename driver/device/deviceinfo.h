#pragma once

#include <QtGlobal>

#include <atomic>

// A field that one thread writes while others read it: every access is a
// single atomic load or store, so readers never see a torn value. Copies
// take the value.
template<typename T>
class SharedField
{
public:
    SharedField(T v = T())
        : m_value(v)
    {
    }
    SharedField(const SharedField &other)
        : m_value(other.load())
    {
    }
    SharedField &operator=(const SharedField &other)
    {
        m_value.store(other.load(), std::memory_order_relaxed);
        return *this;
    }
    SharedField &operator=(T v)
    {
        m_value.store(v, std::memory_order_relaxed);
        return *this;
    }
    operator T() const { return load(); }
    T load() const { return m_value.load(std::memory_order_relaxed); }

private:
    std::atomic<T> m_value;
};

// What the frame tells of itself (reply 5E 63), filled at every device open
// on the reader thread before any packet is processed; zero before. The
// reader thread refills it at every reopen while the link, processing and
// GUI threads read it, so each field is shared atomically.
struct DeviceInfo
{
    SharedField<quint8> deviceType = 0;
    SharedField<quint16> physicalMinX = 0;
    SharedField<quint16> physicalMaxX = 0;
    SharedField<quint16> physicalMinY = 0;
    SharedField<quint16> physicalMaxY = 0;
    SharedField<quint16> logicalMaxX = 0;
    SharedField<quint16> logicalMaxY = 0;
    SharedField<quint16> micronsPerCountX = 0;
    SharedField<quint16> micronsPerCountY = 0;
    SharedField<quint16> softwareVersion = 0;
    SharedField<quint16> hardwareVersion = 0;
    SharedField<quint8> productionYear = 0; // year - 2000
    SharedField<quint8> productionMonth = 0;
    SharedField<quint8> productionDay = 0;
    SharedField<bool> multiWriteAbility = false;
    SharedField<bool> canSwitchMultiWrite = false;
    SharedField<bool> canWriteLocator = false;
    SharedField<bool> plugAndPlay = false;

    // Derived at once from the fields above.
    SharedField<double> micronsPerUnitX = 0;
    SharedField<double> micronsPerUnitY = 0;
    SharedField<double> physicalWidthMm = 0;
    SharedField<double> physicalHeightMm = 0;

    // Reads the information reply (payload 5E 63 ...); bytes beyond length
    // read as zero. False, with info untouched, when the payload is not that
    // reply or describes no usable frame: a logical maximum of 0, a physical
    // range that is empty or reversed, or 0 micrometres per count would
    // divide by zero in every derived value.
    static bool fromReply(const quint8 *payload, int length, DeviceInfo *info);

    // The physical size and scale from the raw fields.
    void computeDerived();
};

// The process-wide record.
extern DeviceInfo g_deviceInfo;
