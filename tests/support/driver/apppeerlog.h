#pragma once

#include <QString>
#include <QStringList>

// Records the driver's log lines while it lives, from any thread, so link
// tests can wait for a line the link thread writes. Lines still reach the
// previous handler.
class AppPeerLog
{
public:
    AppPeerLog();
    ~AppPeerLog();
    AppPeerLog(const AppPeerLog &) = delete;
    AppPeerLog &operator=(const AppPeerLog &) = delete;

    QStringList lines() const;
    // How many recorded lines contain the text.
    int count(const QString &text) const;
    bool contains(const QString &text) const { return count(text) > 0; }
    void clear();
};
