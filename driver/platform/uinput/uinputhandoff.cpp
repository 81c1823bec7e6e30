/*
 * Passes devices between two threads through m_published, which both read and replace with the
 * atomic shared_ptr functions. The owner's calls publish a device, take() adopts it as m_current,
 * and drop() withdraws it after a failed write. Shared ownership keeps a replaced node alive until
 * the writer has moved off it.
 */
#include "platform/uinput/uinputhandoff.h"

#include <cerrno>

UinputHandoff::UinputHandoff(Maker maker, const UinputTouchGeometry &geometry)
    : m_maker(std::move(maker))
    , m_geometry(std::make_shared<const UinputTouchGeometry>(geometry))
{
}

std::shared_ptr<UinputHandoff::Device> UinputHandoff::make(const UinputTouchGeometry &geometry)
{
    if (!geometry.isValid()) {
        errno = EINVAL;
        return nullptr;
    }
    auto device = std::make_shared<Device>();
    device->geometry = geometry;
    if (!m_maker(device->node, geometry))
        return nullptr;
    return device;
}

bool UinputHandoff::open()
{
    // Set even when making the device fails, so that a later setGeometry() tries again.
    m_opened = true;
    std::shared_ptr<Device> device = make(*std::atomic_load(&m_geometry));
    if (!device)
        return false;
    std::atomic_store(&m_published, std::move(device));
    return true;
}

void UinputHandoff::setGeometry(const UinputTouchGeometry &geometry)
{
    // Stored before the check below, so that open() or a device made by the writer uses this
    // layout.
    std::atomic_store(&m_geometry, std::make_shared<const UinputTouchGeometry>(geometry));
    if (!m_opened)
        return;
    const std::shared_ptr<Device> published = std::atomic_load(&m_published);
    if (published && published->geometry == geometry)
        return;
    // A failure leaves the writer to try.
    if (std::shared_ptr<Device> device = make(geometry))
        std::atomic_store(&m_published, std::move(device));
}

void UinputHandoff::attach(int fd)
{
    auto device = std::make_shared<Device>();
    device->node.attach(fd);
    device->geometry = *std::atomic_load(&m_geometry);
    std::atomic_store(&m_published, std::move(device));
}

UinputHandoff::Device *UinputHandoff::take(const std::function<void(Device &)> &leaving)
{
    std::shared_ptr<Device> published = std::atomic_load(&m_published);
    // Both pointers are null before the first device, so equality alone would return null without
    // trying to make one.
    if (published && published == m_current)
        return m_current.get();
    // m_current still owns the old device here, so the callback can write its last events there.
    if (m_current && leaving)
        leaving(*m_current);
    if (!published) {
        published = make(*std::atomic_load(&m_geometry));
        if (!published) {
            m_current.reset();
            return nullptr;
        }
        std::atomic_store(&m_published, published);
    }
    m_current = std::move(published);
    return m_current.get();
}

void UinputHandoff::drop()
{
    std::shared_ptr<Device> failed = m_current;
    // Withdraws the failed device alone: if the owner has published a newer one, the comparison
    // fails and that one stays for the next take(). The exchange then overwrites its expected
    // value, hence the copy.
    std::atomic_compare_exchange_strong(&m_published, &failed, std::shared_ptr<Device>());
    m_current.reset();
}
