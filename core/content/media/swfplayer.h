#pragma once

#include "core_global.h"

#include <QString>
#include <QWidget>

class QLabel;

// The player window of a Flash item. This build never opens, parses or plays
// SWF content and hosts no outside control: the player is a black panel
// that names the movie and says that playback is not available. It keeps
// the player's operations (load, play, stop, close) so the item around it
// embeds, takes out and re-embeds it as it would a working player.
class CORE_EXPORT SwfPlayer : public QWidget
{
    Q_OBJECT
public:
    // The window flags become "stay on top" alone, whatever flags says, so
    // the player taken out of the page shows over every other window.
    explicit SwfPlayer(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~SwfPlayer() override;

    // Only records the state; nothing is played.
    void play();
    void stop();
    bool isPlaying() const { return m_playing; }
    // Keeps the path and names it on the panel; the file is not opened.
    void loadMovie(const QString &file);
    QString movieFile() const { return m_movieFile; }
    // What the panel shows.
    QString placeholderText() const;

signals:
    // The user closed the player window; the owner takes the player back.
    void closeSignal();

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Stops and reloads the movie and tells the owner; the window itself
    // stays, as the owner embeds it again.
    void closeEvent(QCloseEvent *event) override;

private:
    QString m_movieFile;
    // Stands where a movie would show; a child of the player.
    QLabel *m_screen = nullptr;
    bool m_playing = false;
};
