#pragma once

#include "ui/settingdlg.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include <memory>

class QAction;
class QMenu;
class QTimer;
class QWidget;
class Translator;

// The program's only permanent interface: the notification-area icon, its
// menu with the Language submenu, and the catalogues behind them. It also
// opens the settings and About dialogs. What belongs to the driver itself
// (start/stop, calibration, quit) leaves as signals for the main widget.
class Tray : public QObject
{
    Q_OBJECT
public:
    // `owner` is the main widget; it owns the tray.
    // g_config must exist; its `language` selects the catalogues.
    explicit Tray(QWidget *owner = nullptr);
    ~Tray() override;

    QSystemTrayIcon *trayIcon() const { return m_trayIcon; }
    QMenu *trayMenu() const { return m_trayMenu; }
    QMenu *languageMenu() const { return m_languageMenu; }
    QAction *startAction() const { return m_startAction; }
    QAction *locateScreenAction() const { return m_locateScreenAction; }
    QAction *locateShortcutAction() const { return m_locateShortcutAction; }
    QAction *configAction() const { return m_configAction; }
    QAction *aboutAction() const { return m_aboutAction; }
    QAction *quitAction() const { return m_quitAction; }
    Translator *translator() const { return m_translator.get(); }
    // The settings dialog, once Configure has been used.
    SettingDlg *settingDlg() const { return m_settingDlg; }

    const QIcon &connectedIcon() const { return m_connectedIcon; }
    const QIcon &disconnectedIcon() const { return m_disconnectedIcon; }

    bool isRunning() const { return m_running; }

public slots:
    // The driver was started or stopped: Stop/Start text; stopping disables
    // the two Locate actions until the device is found again.
    void setRunning(bool running);
    // Driver event 1001: the device is open.
    void deviceFound();
    // Driver event 1002: the device is gone.
    void deviceLost();
    // Shows the connected or the disconnected picture (also used to blink).
    void setConnectedIcon(bool connected);

    void setLanguage();
    void retranslate();
    void showTrayMenu(QSystemTrayIcon::ActivationReason reason);
    void setTrayMenu();
    // Opens the settings dialog without blocking, creating it on first use.
    void config();
    // Runs the About box modally.
    void showAbout();

signals:
    // Stop/Start was chosen; the receiver toggles the driver and calls
    // setRunning().
    void startRequested();
    void locateScreenRequested();
    void locateShortcutRequested();
    void quitRequested();
    // The settings dialog stored and wrote the settings.
    void configChanged();
    // The settings dialog chose mouse (true) or touch (false) output; sent
    // just before configChanged().
    void mouseModeChanged(bool mouseMode);

private:
    void fillLanguageMenu();
    QString text(const char *source) const;

    std::unique_ptr<Translator> m_translator;
    QIcon m_connectedIcon;
    QIcon m_disconnectedIcon;
    QAction *m_aboutAction = nullptr;
    QAction *m_locateScreenAction = nullptr;
    QAction *m_locateShortcutAction = nullptr;
    QAction *m_configAction = nullptr;
    QAction *m_quitAction = nullptr;
    QAction *m_startAction = nullptr;
    QMenu *m_languageMenu = nullptr;
    QMenu *m_trayMenu = nullptr;
    QSystemTrayIcon *m_trayIcon = nullptr;
    QPointer<SettingDlg> m_settingDlg;
    // How often to look for a tray host that was missing at start.
    static constexpr int TrayPollMs = 2000;
    QTimer *m_trayWait = nullptr;
    bool m_running = true;
};
