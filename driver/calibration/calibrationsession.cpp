/*
 * Runs a calibration from the first target to the stored result. start() clears what an earlier
 * run left, switches the processing mode and shows the widget; sampler events then arrive through
 * handleEvent(), and each finished target adds a point to m_samples until there are enough to
 * compute. finish() closes the screen, or shows the refusal until m_failureTimer calls
 * endCalibration(). ModeNormal means no run, so sampler events are dropped then. The widget learns
 * of the kind, the finished targets and the progress through syncWidget().
 */
#include "calibration/calibrationsession.h"

#include "calibration/calibration.h"
#include "calibration/calibrationgrid.h"
#include "calibration/calibrationsampler.h"
#include "calibration/calibrationwidget.h"
#include "settings/config.h"
#include "device/deviceinfo.h"
#include "calibration/samplingcompleteevent.h"

#include <QEvent>

#include <cmath>

CalibrationSession::CalibrationSession(Config *config, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_widget(new CalibrationWidget(config))
{
    connect(m_widget.get(), &CalibrationWidget::cancelRequested, this, &CalibrationSession::endCalibration);
    m_failureTimer.setSingleShot(true);
    connect(&m_failureTimer, &QTimer::timeout, this, &CalibrationSession::endCalibration);
}

// Defined here, where CalibrationWidget is a complete type, as the unique_ptr needs to delete it.
CalibrationSession::~CalibrationSession() = default;

void CalibrationSession::setProcessorHooks(const ProcessorHooks &hooks)
{
    m_processor = hooks;
}

void CalibrationSession::setDeviceHooks(const DeviceHooks &hooks)
{
    m_device = hooks;
}

Config &CalibrationSession::config() const
{
    return m_config ? *m_config : *g_config;
}

int CalibrationSession::mode() const
{
    return m_processor.mode ? m_processor.mode() : m_mode;
}

void CalibrationSession::setMode(int mode)
{
    // m_mode is kept even when a hook exists, but with a mode hook set mode() asks the processor,
    // so the hook's answer wins.
    m_mode = mode;
    if (m_processor.setMode)
        m_processor.setMode(mode);
}

void CalibrationSession::locateScreen()
{
    if (mode() == ModeLocateScreen) {
        endCalibration();
        return;
    }
    // An unsupported point count is set to 4 before the run, so the number of points
    // finishScreenRun() waits for is one the widget can lay out.
    CalibrationWidget::screenPoints(config());
    start(ModeLocateScreen, CalibrationWidget::ScreenKind);
}

// Unlike locateScreen() this is no toggle: called during a run, it starts again from the first
// target.
void CalibrationSession::locateShortcut()
{
    start(ModeLocateShortcut, CalibrationWidget::ShortcutKind);
}

void CalibrationSession::start(int mode, int kind)
{
    // Sums and progress of a run switched away from must not leak into the
    // first target of this one.
    if (m_processor.resetSampling)
        m_processor.resetSampling();
    // The notice of a refused run may still be counting down; left running, its timeout would end
    // this new run.
    m_failureTimer.stop();
    m_widget->setFailureShown(false);
    m_progress = 0;
    m_samples.clear();
    setMode(mode);
    m_kind = kind;
    syncWidget();
    m_widget->showOnPrimaryScreen();
    m_widget->update();
}

void CalibrationSession::endCalibration()
{
    m_failureTimer.stop();
    m_widget->setFailureShown(false);
    m_widget->hide();
    m_progress = 0;
    m_samples.clear();
    syncWidget();
    if (m_processor.resetSampling)
        m_processor.resetSampling();
    setMode(ModeNormal);
}

bool CalibrationSession::handleEvent(QEvent *event)
{
    switch (int(event->type())) {
    case DriverEventSampleProgress:
        sampleProgress();
        return true;
    case DriverEventSamplingComplete:
        samplingComplete(static_cast<SamplingCompleteEvent *>(event)->point());
        return true;
    case DriverEventToggleLocateScreen:
        locateScreen();
        return true;
    default:
        return false;
    }
}

void CalibrationSession::sampleProgress()
{
    // Events posted before a cancel arrive after it: they belong to no run.
    if (mode() == ModeNormal)
        return;
    ++m_progress;
    syncWidget();
    // Every tenth step is not painted. ringSpan() draws one step ahead when the samples per target
    // are a multiple of ten, so at 50 of 50 the pie would pass a full circle.
    if (m_progress % 10 != 0)
        m_widget->repaint();
}

void CalibrationSession::samplingComplete(const QPointF &point)
{
    if (mode() == ModeNormal)
        return;
    // The target is not counted, so the same one stays on the screen and must be touched again.
    if (!std::isfinite(point.x()) || !std::isfinite(point.y())) {
        qCritical("Critical: Calibration sample is not finite, ignored");
        return;
    }
    m_progress = 0;
    m_samples.append(point);
    if (m_kind == CalibrationWidget::ScreenKind)
        finishScreenRun();
    else if (m_kind == CalibrationWidget::ShortcutKind)
        finishShortcutRun();
}

void CalibrationSession::finishScreenRun()
{
    Config &c = config();
    if (m_samples.size() < c.locate_screen_points) {
        syncWidget();
        m_widget->repaint();
        return;
    }
    if (g_deviceInfo.deviceType == FlippingDeviceType)
        applyCameraFlip(true);
    setMode(ModeNormal);
    bool accepted;
    if (c.location_way == 1) {
        accepted = CalibrationGrid::computeComplexCalibration(c, m_samples);
        if (accepted && Calibration::writesToDevice(g_deviceInfo) && m_device.saveComplexLocatorData)
            m_device.saveComplexLocatorData();
    } else {
        accepted = Calibration::computeScreenCalibration(c, m_samples);
        if (accepted && Calibration::writesToDevice(g_deviceInfo) && m_device.saveLocatorData)
            m_device.saveLocatorData();
    }
    finish(accepted);
}

void CalibrationSession::finishShortcutRun()
{
    if (m_samples.size() < 4) {
        syncWidget();
        m_widget->repaint();
        return;
    }
    if (g_deviceInfo.deviceType == FlippingDeviceType)
        applyCameraFlip(false);
    const bool accepted = Calibration::computeShortcutRects(config(), m_samples);
    if (accepted && Calibration::writesToDevice(g_deviceInfo) && m_device.saveShortcutData)
        m_device.saveShortcutData();
    finish(accepted);
}

void CalibrationSession::finish(bool accepted)
{
    if (accepted) {
        endCalibration();
        return;
    }
    // A refused calibration must not look like a good one: the screen says
    // so for a while (touches already go back to normal use), then closes.
    m_progress = 0;
    m_samples.clear();
    if (m_processor.resetSampling)
        m_processor.resetSampling();
    setMode(ModeNormal);
    syncWidget();
    m_widget->setFailureShown(true);
    m_widget->update();
    m_failureTimer.start(m_failureNoticeMs);
}

void CalibrationSession::applyCameraFlip(bool alongX)
{
    // In the fixed screen layouts the first two targets share a row, in a shortcut run a column,
    // the second lying further right or down. In a screen run, x values of 20000 then 5000 thus
    // mean a mirrored camera, and a point (20000, 3000) becomes (12767, 29767): both axes turn,
    // whichever one was tested.
    const QPointF &a = m_samples.at(0);
    const QPointF &b = m_samples.at(1);
    const bool mirrored = alongX ? b.x() < a.x() : b.y() < a.y();
    config().camera_flipv = mirrored;
    if (!mirrored)
        return;
    for (QPointF &p : m_samples)
        p = QPointF(MirrorMax - p.x(), MirrorMax - p.y());
}

void CalibrationSession::syncWidget()
{
    m_widget->setState(m_kind, m_samples.size(), m_progress);
}
