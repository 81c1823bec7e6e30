#pragma once

#include "core_global.h"

#include <QPointF>
#include <QString>

class QTextDocument;
class WorkSpace;

// Prepared text the application puts on a page: an HTML page read from a
// folder, a rich text document and a plain string. The page's entries
// (WorkSpace::insertHTML, insertText, removeInsertText) come here. Each new
// item is placed under the page's root, gets its handles, one
// AddItemCommand and one creation record. Both text insertions first take
// back the last text box when it was left empty, and become that last text
// themselves; the HTML page does neither.
class CORE_EXPORT TextInsertion
{
public:
    // The file folder + "/" + name, decoded by its BOM or meta charset and
    // otherwise as GB18030 (which holds GB2312), with every src=" reference
    // made relative to the folder. The text is width1 + width2 wide and sits
    // at scene (350, 10). A file that cannot be opened inserts nothing.
    static void insertHTML(WorkSpace *page, const QString &path, const QString &name, double width1, double width2);
    // The decoded page: picture references resolved against folder, the
    // folder escaped so that no character of its name can end the
    // attribute or start markup.
    static QString htmlWithFolder(const QByteArray &bytes, const QString &folder);

    // A copy of document at pos (scene), width wide, moved by the letterbox
    // margins; an empty (or no) document gives an empty box one third of
    // the page wide. The caller keeps its document. Nothing on a locked page.
    static void insertText(WorkSpace *page, const QTextDocument *document, const QPointF &pos, double width);
    // text one third of the page wide, at a scene point 100 to 199 units from
    // the origin each way. Nothing on a locked page.
    static void insertText(WorkSpace *page, const QString &text);
    // Takes back the last text when it is empty (hidden and recorded on its
    // own page, no undo step) and hides the shared text tool.
    static void removeInsertText();
};
