// Replays arbitrary bytes as a page's record file, the way the board's
// Replay dialog plays a recording, tick by tick until the player stops.
#include "canvas/recording/pageplayer.h"
#include "canvas/recording/pagerecorder.h"
#include "canvas/page/workspace.h"
#include "fuzzapplication.h"

#include <QFile>
#include <QMetaObject>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    prepareCoreFuzzing();
    static PagePlayer *player = [] {
        auto *p = new PagePlayer;
        p->resize(800, 600);
        return p;
    }();

    WorkSpace page(0, 0, 800, 600);
    if (!page.enableRecord(true))
        return 0;
    PageRecorder *recorder = page.recorder();
    recorder->flushBuffer();
    {
        QFile file(recorder->recorderFilePath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    player->play(&page);
    player->playPause();
    // Every step reads at least an opcode, so the replay ends within this
    // many ticks; more would be a hang.
    const size_t limit = size / 4 + 2;
    size_t ticks = 0;
    while (player->state() != PagePlayer::PlayerStateStopped && ticks++ <= limit)
        QMetaObject::invokeMethod(player, "parseFile");
    if (player->state() != PagePlayer::PlayerStateStopped)
        __builtin_trap();
    return 0;
}
