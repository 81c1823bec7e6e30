#pragma once

#include "content/text/ui_texttool.h"
#include "core_global.h"

#include <QPointer>
#include <QWidget>

class ColorWellEx;
class CustomTextItem;
class QMenu;

// The one floating window that formats the text item being edited. The page
// creates it in WorkSpace::initializeStaticTool; text items attach it to
// themselves on every press and detach it when they go (the attached item is
// not owned). While attached it shows the format at the item's cursor and
// applies its controls to that cursor, then gives the activation back to the
// board's window. Speech, the on-screen keyboard and handwriting belong to
// the host: the tool only asks through its signals.
class CORE_EXPORT TextTool : public QWidget
{
    Q_OBJECT

public:
    // The six pinyin font families, kept out of the font list.
    static const QStringList &pinyinFamilies();

    explicit TextTool(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~TextTool() override;

    // Attaches the tool to the item: it moves so that its bottom edge lies
    // 50 px above the item's origin on screen and shows (when allowed).
    // Null detaches it and hides the tool.
    void setTextItem(CustomTextItem *item);
    CustomTextItem *textItem() const;

    // While the show permission flag is false the tool neither shows nor
    // hides itself.
    void setVisible(bool visible) override;
    void retranslateUi();

    // The form, for hosts that restyle it.
    const Ui_TextTool &form() const { return ui; }

signals:
    void openKeyboard();
    void openHWR();
    // The selection, or the whole text when nothing is selected.
    void startSpeech(const QString &text);
    void stopSpeech();

public slots:
    // Whether attaching shows the tool; false also hides it.
    void enable(bool on);
    void setToolIsShow(bool on);
    void setSpeechEnable(bool on);
    // The host reports that reading started or ended.
    void speechStarted();
    void speechFinished();
    void openKeyboardSlot();
    void changeFontToPinYin();

protected slots:
    // Shows the format at the item's cursor; never writes it back.
    void textCursorChanged();
    void setItemFont(const QFont &font);
    void setItemFontSize(const QString &size);
    void showFormulaWidget(bool show);
    void setTextColor(const QColor &color);
    void setTextFontProperty(bool on);
    void speech();
    void setTextAlignment(bool on);
    void insertText(const QString &text);

protected:
    // The top-level window showing the attached item's page, or null.
    QWidget *topLevelWidgetOfTextItem() const;

private:
    void activateBoard();
    // The first row's real size.
    QSize rowSize() const;

    Ui_TextTool ui;
    QPointer<CustomTextItem> m_textItem;
    bool m_enable = true;
    ColorWellEx *m_colorWell = nullptr;
    QMenu *m_colorMenu = nullptr;
    QList<QMenu *> m_symbolMenus;
    // 1 idle (a click starts reading), 0 reading (a click stops it).
    int m_speechState = 1;
    bool m_toolIsShow = true;
};
