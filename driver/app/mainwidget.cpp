#include "app/mainwidget.h"

#include "calibration/calibrationsampler.h"
#include "calibration/calibrationsession.h"

#include "link/appmessagebuilder.h"
#include "calibration/calibration.h"
#include "settings/config.h"
#include "link/connect2app.h"
#include "device/deviceinfo.h"
#include "device/driver.h"
#include "device/driverevent.h"
#include "device/packetqueue.h"
#include "platform/procprocesscontrol.h"
#include "platform/uinput/uinputdigitizer.h"
#include "platform/uinput/uinputinputsink.h"
#include "platform/uinput/uinputtouchgeometry.h"
#include "platform/uinput/uinputtouchinjector.h"
#include "pipeline/processor.h"
#include "touchoutput/touchoutputsetup.h"
#include "ui/tray.h"
#include "touchoutput/virtualdrivercommunicator.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>

MainWidget::MainWidget(QWidget *parent)
    : MainWidget(Environment(), parent)
{
}

MainWidget::MainWidget(const Environment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
{
    // Settings first: everything below reads them.
    g_config->loadConfig();
    g_config->loadCheckData();
    g_config->loadComplexCheckData();
    g_config->loadShortcutCheckData();

    m_tray = new Tray(this);
    connect(m_tray, &Tray::startRequested, this, &MainWidget::start);
    connect(m_tray, &Tray::quitRequested, this, &MainWidget::quit);
    connect(m_tray, &Tray::locateScreenRequested, this, &MainWidget::locateScreen);
    connect(m_tray, &Tray::locateShortcutRequested, this, &MainWidget::locateShortcut);
    connect(m_tray, &Tray::configChanged, this, &MainWidget::configChanged);
    connect(m_tray, &Tray::mouseModeChanged, this, [this](bool on) { m_mouseMode = on; });

    m_queue = std::make_unique<PacketQueue>();

    connect(&m_blinkTimer, &QTimer::timeout, this, &MainWidget::changeIcon);
    m_blinkTimer.start(m_environment.blinkIntervalMs);
    m_retryTimer.setSingleShot(true);
    m_retryTimer.setInterval(m_environment.deviceRetryMs);
    connect(&m_retryTimer, &QTimer::timeout, this, &MainWidget::retryDevice);

    m_driver = m_environment.makePort ? new Driver(m_environment.makePort(), this) : new Driver(this);
    m_driver->setPacketQueue(m_queue.get());

    m_processor = new Processor(this);
    m_processor->setPacketQueue(m_queue.get());

    m_link = new Connect2App(this);
    m_link->setRestartDelay(m_environment.linkRestartMs);
    m_link->setMouseModeSource([this]() { return m_mouseMode.load(); });
    connect(m_link, &QThread::finished, this, &MainWidget::connect2App);
    m_link->start();
    m_processor->setConnect2App(m_link);

    setUpOutputs();
    setUpCalibration();
    if (m_environment.setUpProcessor)
        m_environment.setUpProcessor(m_processor);

    // Follow the primary screen: a new primary, or a new size of it.
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, &MainWidget::followPrimaryScreen);
    connect(qApp, &QGuiApplication::screenAdded, this, &MainWidget::reloadScreenSize);
    connect(qApp, &QGuiApplication::screenRemoved, this, &MainWidget::reloadScreenSize);
    followPrimaryScreen(QGuiApplication::primaryScreen());

    m_running = true;
    m_tray->setRunning(true);
    m_driver->start();
    m_processor->start();
}

MainWidget::~MainWidget()
{
    // quit() normally stopped everything; a widget destroyed without it
    // (tests, an exception) must still not leave threads on freed state.
    m_running = false;
    stopWorkers();
    // The threads go before what they use: the queue, the outputs and the
    // digitizer, which are members and would otherwise be freed first.
    delete m_link;
    m_link = nullptr;
    delete m_processor;
    m_processor = nullptr;
    delete m_driver;
    m_driver = nullptr;
    m_virtualDriver.reset();
}

void MainWidget::setUpCalibration()
{
    m_sampler = std::make_unique<CalibrationSampler>(this);
    CalibrationSampler *sampler = m_sampler.get();
    m_processor->setSampleHook([sampler](const TouchPacket &packet) { sampler->sample(packet); },
                               [sampler]() { sampler->reset(); });

    m_calibration = new CalibrationSession(nullptr, this);
    Processor *processor = m_processor;
    m_calibration->setProcessorHooks({[processor]() { return int(processor->mode()); },
                                      [processor](int mode) { processor->setMode(ProcessorMode(mode)); },
                                      [processor]() { processor->resetSampling(); }});
    Driver *driver = m_driver;
    m_calibration->setDeviceHooks({[driver]() {
                                       const auto coefficients = g_config->locatorData();
                                       if (coefficients)
                                           driver->saveLocatorData(coefficients->v);
                                   },
                                   [driver]() { driver->saveComplexLocatorData(*g_config->locatorCells()); },
                                   [driver]() { driver->saveShortcutData(); }});
    CalibrationSession *session = m_calibration;
    setCalibrationHandlers([session]() { session->locateScreen(); }, [session]() { session->locateShortcut(); },
                           [session](QEvent *event) { session->handleEvent(event); });
}

void MainWidget::setCalibrationHandlers(std::function<void()> locateScreen, std::function<void()> locateShortcut,
                                        std::function<void(QEvent *)> samplingEvent)
{
    m_locateScreen = std::move(locateScreen);
    m_locateShortcut = std::move(locateShortcut);
    m_samplingEvent = std::move(samplingEvent);
}

void MainWidget::setUpOutputs()
{
    const UinputTouchGeometry geometry = UinputTouchGeometry::fromScreens();
    InputSink *sink = m_environment.inputSink;
    if (!sink) {
        m_uinputSink = std::make_unique<UinputInputSink>(geometry);
        sink = m_uinputSink.get();
    }
    // Made now, while nothing is processed yet: the desktop opens a new
    // device node only after a moment, and the first click must not go
    // into a node nobody reads.
    const bool mouseOutput = sink->open();
    m_processor->setInputSink(sink);
    ProcessControl *control = m_environment.processControl;
    if (!control) {
        m_ownProcessControl = std::make_unique<ProcProcessControl>();
        control = m_ownProcessControl.get();
    }
    m_processor->setProcessControl(control);

    // One touch output, chosen once. Each setup also settles the output
    // flags of the settings and the answer to the touch-mode question.
    const TouchOutputKind kind = m_environment.touchOutput ? m_environment.touchOutput() : TouchOutputSelector().kind();
    switch (kind) {
    case TouchOutputKind::Injection: {
        TouchInjector *injector = m_environment.touchInjector;
        if (!injector) {
            m_uinputInjector = std::make_unique<UinputTouchInjector>(geometry);
            injector = m_uinputInjector.get();
        }
        m_processor->initInjection(injector, m_mouseMode);
        break;
    }
    case TouchOutputKind::Digitizer: {
        DigitizerDevice *device = m_environment.digitizer;
        if (!device) {
            m_uinputDigitizer = std::make_unique<UinputDigitizer>(geometry);
            device = m_uinputDigitizer.get();
        }
        m_virtualDriver = std::make_unique<VirtualDriverCommunicator>(device, m_processor->touchOutputMapping());
        if (TouchOutputSetup::openDigitizer(m_virtualDriver.get(), *g_config, m_mouseMode))
            m_processor->setVirtualDriver(m_virtualDriver.get());
        break;
    }
    case TouchOutputKind::None:
        TouchOutputSetup::setUnavailable(*g_config, m_mouseMode, mouseOutput);
        break;
    }
}

void MainWidget::locateScreen()
{
    if (m_locateScreen)
        m_locateScreen();
}

void MainWidget::locateShortcut()
{
    if (m_locateShortcut)
        m_locateShortcut();
}

void MainWidget::changeIcon()
{
    m_tray->setConnectedIcon(!m_blinkPhase);
    m_blinkPhase = !m_blinkPhase;
}

void MainWidget::connect2App()
{
    if (m_link && !m_quitting)
        m_link->restartLater();
}

void MainWidget::followPrimaryScreen(QScreen *screen)
{
    if (m_primaryScreen)
        disconnect(m_primaryScreen, nullptr, this, nullptr);
    m_primaryScreen = screen;
    if (screen)
        connect(screen, &QScreen::geometryChanged, this, &MainWidget::reloadScreenSize);
    reloadScreenSize();
}

void MainWidget::reloadScreenSize()
{
    if (g_config && m_primaryScreen) {
        const QRect geometry = m_primaryScreen->geometry();
        g_config->screenWidth = geometry.width();
        g_config->screenHeight = geometry.height();
    }
    // The uinput devices span the whole desktop.
    const UinputTouchGeometry desktop = UinputTouchGeometry::fromScreens();
    if (m_uinputSink)
        m_uinputSink->setGeometry(desktop);
    if (m_uinputInjector)
        m_uinputInjector->setGeometry(desktop);
    if (m_uinputDigitizer)
        m_uinputDigitizer->setGeometry(desktop);
}

void MainWidget::sendDeviceState(bool connected)
{
    if (m_link && m_link->isConnected())
        m_link->write(AppMessageBuilder::deviceState(connected, g_deviceInfo.deviceType));
}

void MainWidget::start()
{
    if (m_running) {
        m_retryTimer.stop();
        if (m_processor->isRunning())
            m_processor->stop();
        if (m_driver->isRunning())
            m_driver->stop();
        m_driver->closeDevice();
        // Packets read before the reader stopped would replay at the next
        // start.
        m_queue->clear();
        m_tray->setConnectedIcon(false);
        m_running = false;
        m_tray->setRunning(false);
        m_blinkTimer.stop();
        sendDeviceState(false);
        g_config->deviceConnected = false;
        m_retryLogged = false;
    } else {
        if (!m_blinkTimer.isActive())
            m_blinkTimer.start(m_environment.blinkIntervalMs);
        m_driver->start();
        m_processor->start();
        m_running = true;
        m_tray->setRunning(true);
    }
}

void MainWidget::retryDevice()
{
    // A retry scheduled before a stop never restarts a stopped driver.
    if (m_running && !m_quitting && !m_driver->isRunning())
        m_driver->start();
}

void MainWidget::stopWorkers()
{
    m_retryTimer.stop();
    m_blinkTimer.stop();
    // The link first: it may be waiting for the application or writing.
    // Every wait of its threads can be interrupted, so no terminate.
    if (m_link)
        m_link->stop();
    // Wait for each thread without a limit: the settings record is released
    // right after, and a thread still running would read freed memory.
    // stop() also on a thread that ended by itself (a failed open): it
    // joins the run, which a bare wait() does only inside Qt.
    if (m_processor) {
        m_processor->stop();
        m_processor->wait();
    }
    if (m_driver) {
        m_driver->stop();
        m_driver->wait();
        m_driver->closeDevice();
    }
}

void MainWidget::quit()
{
    if (m_quitting)
        return;
    m_quitting = true;
    m_running = false;
    stopWorkers();
    m_tray->trayIcon()->hide();
    // Writes config.ini and "checkdata" once, then frees the record.
    releaseConfig();
    QCoreApplication::quit();
}

void MainWidget::saveSettings()
{
    if (!g_config)
        return;
    g_config->writeConfig();
    g_config->saveCheckData();
}

void MainWidget::configChanged()
{
    if (!g_config)
        return;
    m_processor->setQuickStartPath(g_config->quick_start_path);
    if (!g_config->deviceConnected)
        return;
    m_driver->saveClickSettings();
    if (m_link && m_link->isConnected())
        m_link->write(AppMessageBuilder::touchMode(m_mouseMode.load()));
}

void MainWidget::deviceOpened()
{
    m_retryLogged = false;
    m_link->setMultiWriteMode(false);
    m_blinkTimer.stop();
    m_tray->setConnectedIcon(true);
    m_tray->deviceFound();
    sendDeviceState(true);
    g_config->deviceConnected = true;
    // A frame without a calibration of its own gets the default one, in
    // its flash too when it keeps one.
    if (Calibration::computeDefaultCalibration(*g_config) && Calibration::writesToDevice(g_deviceInfo))
        m_driver->saveLocatorData(g_config->locatorData()->v);
    Calibration::computeDefaultShortcutRects(*g_config);
}

void MainWidget::deviceLost()
{
    m_retryTimer.start();
    // Whatever the lost frame held down is released.
    m_processor->requestReset();
    // Said once per absence, not at every retry.
    if (!m_retryLogged) {
        qDebug("Debug: No touch frame connected, trying again every %d ms", m_environment.deviceRetryMs);
        m_retryLogged = true;
    }
    if (!m_blinkTimer.isActive()) {
        m_blinkTimer.start(m_environment.blinkIntervalMs);
        sendDeviceState(false);
    }
    g_config->deviceConnected = false;
    m_tray->deviceLost();
}

bool MainWidget::event(QEvent *event)
{
    if (!m_running)
        return QWidget::event(event);
    switch (int(event->type())) {
    case DriverEventDeviceOpened:
        deviceOpened();
        return true;
    case DriverEventDeviceLost:
        deviceLost();
        return true;
    case DriverEventSampleProgress:
    case DriverEventSamplingComplete:
        if (m_samplingEvent)
            m_samplingEvent(event);
        return true;
    case DriverEventMultiWriteOn:
    case DriverEventMultiWriteOff: {
        // The link's latest request wins over the one the event was posted
        // for; an event from elsewhere carries its own.
        const int pending = m_link ? m_link->takePendingSwitch() : -1;
        const bool on = pending >= 0 ? pending == 1 : event->type() == QEvent::Type(DriverEventMultiWriteOn);
        if (g_deviceInfo.canSwitchMultiWrite)
            m_driver->switchMultiWrite(on);
        return true;
    }
    case DriverEventToggleLocateScreen:
        locateScreen();
        return true;
    default:
        return QWidget::event(event);
    }
}
