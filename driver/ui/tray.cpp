/*
 * Offers the driver's commands in a tray menu and keeps that menu in step with the driver's state,
 * the device and the language. Most menu actions are passed on as signals for the owner to carry
 * out, while the settings, about and language entries are handled here. In return, the owner
 * reports changes through setRunning(), deviceFound(), deviceLost() and setConnectedIcon(). Texts
 * are set in retranslate(), which also rebuilds the language menu and updates the settings dialog
 * if it exists.
 */
#include "ui/tray.h"

#include "ui/aboutdlg.h"
#include "settings/config.h"
#include "ui/languages.h"
#include "ui/settingdlg.h"
#include "ui/translator.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QTimer>

static void initTrayResources()
{
    // The pictures live in a static library; make sure they are linked.
    Q_INIT_RESOURCE(tray);
}

Tray::Tray(QWidget *owner)
    : QObject(owner)
{
    // The catalogues are loaded before any text is looked up, and g_config must already hold the
    // language.
    m_translator = std::make_unique<Translator>();
    m_translator->loadLocale(g_config->language);

    // The icon paths below point into these resources, so they are registered first.
    initTrayResources();
    m_connectedIcon = QIcon(QStringLiteral(":/connect.png"));
    m_disconnectedIcon = QIcon(QStringLiteral(":/disconnect.png"));

    m_aboutAction = new QAction(this);
    m_locateScreenAction = new QAction(this);
    m_locateShortcutAction = new QAction(this);
    m_configAction = new QAction(this);
    m_quitAction = new QAction(this);
    m_startAction = new QAction(this);
    connect(m_aboutAction, &QAction::triggered, this, &Tray::showAbout);
    connect(m_locateScreenAction, &QAction::triggered, this, &Tray::locateScreenRequested);
    connect(m_locateShortcutAction, &QAction::triggered, this, &Tray::locateShortcutRequested);
    connect(m_configAction, &QAction::triggered, this, &Tray::config);
    connect(m_quitAction, &QAction::triggered, this, &Tray::quitRequested);
    connect(m_startAction, &QAction::triggered, this, &Tray::startRequested);

    // Menus are popups: owned here rather than by a widget.
    m_languageMenu = new QMenu;
    m_trayMenu = new QMenu;
    m_trayMenu->setObjectName(QStringLiteral("trayMenu"));
    m_languageMenu->setObjectName(QStringLiteral("languageMenu"));
    // Needs the actions and the language menu to exist, as it sets their texts and fills the menu.
    retranslate();

    m_trayMenu->addAction(m_startAction);
    m_trayMenu->addAction(m_locateScreenAction);
    m_trayMenu->addAction(m_locateShortcutAction);
    m_trayMenu->addSeparator();
    m_trayMenu->addMenu(m_languageMenu);
    m_trayMenu->addAction(m_configAction);
    m_trayMenu->addSeparator();
    m_trayMenu->addAction(m_aboutAction);
    m_trayMenu->addSeparator();
    m_trayMenu->addAction(m_quitAction);

    m_trayIcon = new QSystemTrayIcon(this);
    m_trayIcon->setToolTip(QStringLiteral("tacvane"));
    m_trayIcon->setIcon(m_disconnectedIcon);
    m_trayIcon->setContextMenu(m_trayMenu);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, &Tray::showTrayMenu);
    connect(m_trayMenu, &QMenu::aboutToShow, this, &Tray::setTrayMenu);

    // Without a tray host (a bare X server, offscreen, a panel that starts
    // after us) the driver still works; the icon is shown once a tray
    // appears.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_trayIcon->show();
    } else {
        // The one way to reach the menu; say how to get a tray where the
        // desktop has none (GNOME by default).
        qDebug("Tray: no system tray available, running without a tray icon (on GNOME: install "
               "gnome-shell-extension-appindicator, enable it and log in again)");
        // Checks again at each interval until a tray appears, then stops, so the icon is shown
        // once and polling ends.
        m_trayWait = new QTimer(this);
        m_trayWait->setInterval(TrayPollMs);
        connect(m_trayWait, &QTimer::timeout, this, [this]() {
            if (!QSystemTrayIcon::isSystemTrayAvailable())
                return;
            m_trayWait->stop();
            qDebug("Tray: system tray available, showing the tray icon");
            m_trayIcon->show();
        });
        m_trayWait->start();
    }
}

// The settings dialog and both menus have no parent, and addMenu() does not take ownership, so
// they are deleted here. The dialog pointer is null if Configure was never chosen, which delete
// accepts.
Tray::~Tray()
{
    delete m_settingDlg.data();
    delete m_trayMenu;
    delete m_languageMenu;
}

// Starting does not enable the locate actions; that waits for deviceFound(). Stopping disables
// them at once, as neither can be used without a running driver.
void Tray::setRunning(bool running)
{
    m_running = running;
    m_startAction->setText(running ? QCoreApplication::translate("MainWidget", "Stop")
                                   : QCoreApplication::translate("MainWidget", "Start"));
    if (!running) {
        m_locateScreenAction->setEnabled(false);
        m_locateShortcutAction->setEnabled(false);
    }
}

// The shortcut action is enabled only if shortcuts are switched on; setTrayMenu() catches later
// changes of that setting.
void Tray::deviceFound()
{
    m_locateScreenAction->setEnabled(true);
    if (g_config->enable_shortcut)
        m_locateShortcutAction->setEnabled(true);
}

void Tray::deviceLost()
{
    m_locateScreenAction->setEnabled(false);
    m_locateShortcutAction->setEnabled(false);
}

void Tray::setConnectedIcon(bool connected)
{
    m_trayIcon->setIcon(connected ? m_connectedIcon : m_disconnectedIcon);
}

// Works only as a slot of a language entry: sender() supplies the action whose data holds the
// locale code, and a direct call does nothing. The language is stored and loaded before
// retranslate(), which looks up the new texts and ticks the entry matching g_config->language.
void Tray::setLanguage()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    const QString locale = action->data().toString();
    g_config->language = locale;
    // Written now: a session that ends without the tray's Quit keeps it.
    g_config->writeConfig();
    m_translator->loadLocale(locale);
    for (QAction *entry : m_languageMenu->actions())
        entry->setChecked(false);
    action->setChecked(true);
    retranslate();
}

void Tray::retranslate()
{
    m_aboutAction->setText(QCoreApplication::translate("MainWidget", "About"));
    m_locateScreenAction->setText(QCoreApplication::translate("MainWidget", "Locate Screen"));
    m_locateShortcutAction->setText(QCoreApplication::translate("MainWidget", "Locate Shortcut"));
    m_configAction->setText(QCoreApplication::translate("MainWidget", "Configure"));
    m_quitAction->setText(QCoreApplication::translate("MainWidget", "Quit"));
    m_languageMenu->setTitle(QCoreApplication::translate("MainWidget", "Language"));
    m_startAction->setText(m_running ? QCoreApplication::translate("MainWidget", "Stop")
                                     : QCoreApplication::translate("MainWidget", "Start"));
    fillLanguageMenu();
    if (m_settingDlg)
        m_settingDlg->retranslate();
}

void Tray::fillLanguageMenu()
{
    // The entries are the menu's children. setLanguage() runs inside the
    // triggered() of one of them, so they are released from the menu first
    // and deleted once control is back in the event loop.
    const QList<QAction *> old = m_languageMenu->actions();
    for (QAction *action : old)
        action->setParent(nullptr);
    m_languageMenu->clear();
    for (QAction *action : old)
        action->deleteLater();

    const QMap<QString, QString> names = Languages::table();
    const QStringList locales = Translator::catalogueLocales(Translator::translationsDir());
    // If the table maps "de" to "Deutsch", the entry reads "Deutsch (de)"; a code missing from the
    // table is shown alone. The code is kept as the action's data, so setLanguage() need not parse
    // the label.
    for (const QString &code : locales) {
        const auto name = names.constFind(code);
        const QString label = name != names.constEnd() ? *name + QStringLiteral(" (") + code + QLatin1Char(')') : code;
        auto *action = new QAction(label, m_languageMenu);
        action->setCheckable(true);
        action->setData(code);
        action->setChecked(code == g_config->language);
        connect(action, &QAction::triggered, this, &Tray::setLanguage);
        m_languageMenu->addAction(action);
    }
}

// Reacts to a plain click only, since the icon opens its context menu by itself. A second click
// closes the menu again.
void Tray::showTrayMenu(QSystemTrayIcon::ActivationReason reason)
{
    if (reason != QSystemTrayIcon::Trigger)
        return;
    if (m_trayMenu->isVisible())
        m_trayMenu->hide();
    else
        m_trayMenu->popup(QCursor::pos());
}

// Runs just before the menu opens, so a shortcut setting saved since deviceFound() takes effect.
// When stopped or without a device, the action keeps the state it was given before.
void Tray::setTrayMenu()
{
    if (m_running && g_config->deviceConnected)
        m_locateShortcutAction->setEnabled(g_config->enable_shortcut);
}

// The dialog is created on first use and then kept. Connecting inside this branch matters:
// repeated on each call, it would deliver each signal several times. Raising and activating bring
// forward a dialog that is already open behind other windows.
void Tray::config()
{
    if (!m_settingDlg) {
        m_settingDlg = new SettingDlg;
        connect(m_settingDlg, &SettingDlg::configChanged, this, &Tray::configChanged);
        connect(m_settingDlg, &SettingDlg::mouseModeChanged, this, &Tray::mouseModeChanged);
    }
    m_settingDlg->show();
    m_settingDlg->raise();
    m_settingDlg->activateWindow();
}

// Built anew for each call and destroyed when exec() returns, so retranslate() has no about dialog
// to update.
void Tray::showAbout()
{
    AboutDlg about;
    about.exec();
}
