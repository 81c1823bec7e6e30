#pragma once

#include "core_global.h"
#include "records/picturebudget.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QUuid>

class CustomAbstractItem;
class QDataStream;
class View;
class WorkSpace;

// Applies the records of a record file, read from the player's stream, to
// the page they rebuild (a WorkSpace of its own with no recorder and no undo
// stack, shown in the player's View). One replay member per record kind;
// each reads its whole payload, sets pendingOp to 0 and returns false when
// the stream is no longer usable. Every field goes through the checked
// reader toolkit, and all pictures of one replay share one PictureBudget.
class RecordReplay : public QObject
{
    Q_OBJECT
public:
    RecordReplay(QDataStream &stream, View *view);
    // Deletes the rebuilt page with its items.
    ~RecordReplay() override;

    // A replay of source's records starts; the live items of the kinds
    // copied at replay time come from it.
    void begin(WorkSpace *source);
    // Forgets the pending record and the recorded page.
    void end();
    // Replays one step; false when the replay must end.
    bool replayStep();
    // Whether an opcode has been read and not yet replayed.
    bool hasPendingOp() const;
    // The page being rebuilt, or null.
    WorkSpace *page() const;
    const QMap<QUuid, CustomAbstractItem *> &items() const;
    // Takes the rebuilt page off the View and deletes it with its items.
    void clearPage();

private:
    // One replay member per record kind.
    bool createWorkSpace();
    bool setBackgroundColor();
    bool setBackgroundImage();
    bool clearBackgroundImage();
    bool setBackgroundTexture();
    bool clearBackgroundTexture();
    bool roam();
    bool createItem();
    bool writingWithHardPen();
    bool endWritingWithHardPen();
    bool writingWithChineseBrushPen();
    bool endWritingWithChineseBrushPen();
    bool writingWithBrushPen();
    bool endWritingWithBrushPen();
    bool selectItemsWithTouch();
    bool moveItem();
    bool changeShanpe();
    bool addRemoveItem();
    bool transformChanged();
    bool scaleOrRotationChanged();
    bool addToGroup();
    bool removeFromGroup();
    bool copyItems();
    bool erasePixel();
    bool restorErasePixel();
    bool fillColor();

    // Reads and replays one record (pendingOp, read when 0).
    bool replayRecord(int &op);
    bool readOp(qint32 &op);
    // The item of a known id, or null.
    CustomAbstractItem *knownItem(const QUuid &id) const;
    // Records 9, 11, 13: pairs of stroke id and scene point.
    bool writingPoints(int kind);
    bool endWriting(int kind);
    bool eraseRecord(bool restore);
    // Enters item and its page-item descendants under their ids.
    void enterItem(CustomAbstractItem *item);
    // Deletes an item the replay does not keep, and what the map holds of it
    // and its parts.
    void discard(CustomAbstractItem *item);

    QDataStream &stream;
    View *m_view = nullptr;
    int pendingOp = 0;
    WorkSpace *m_playerPage = nullptr;
    QPointer<WorkSpace> sourcePage;
    QMap<QUuid, CustomAbstractItem *> m_items;
    PictureBudget m_pictures;
};
