#pragma once

#include "core_global.h"

#include <QPoint>
#include <QWidget>

class QLabel;
class QMenu;
class QSlider;
class QTimer;
class QToolButton;

// The shared floating toolbar of a selected item: cut, copy, paste, lock,
// unlock, ungroup and a transparency slider. It only emits signals; the page
// that shows it wires them first. Shown, it hides itself after two seconds
// without the pointer over it, fading out in 0.05 opacity steps every 100 ms.
class CORE_EXPORT ItemTool : public QWidget
{
    Q_OBJECT
public:
    static constexpr int AutoHideMs = 2000;
    static constexpr int FadeStepMs = 100;

    explicit ItemTool(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~ItemTool() override;

    // Where the toolbar of size goes for an item whose scene bounding rect
    // has its top-left at itemTopLeft (global) and is itemHeight high: above
    // the item, or below it near the top of the screen, kept inside the
    // desktop's width.
    static QPoint placement(const QPoint &itemTopLeft, qreal itemHeight, const QSize &size, const QSize &desktop);

    void setSliderValue(int value);
    void setUngroupEnable(bool enabled);
    // The paste, unlock and lock buttons, in this argument order.
    void setuseable(bool paste, bool unlock, bool lock);
    // With false the toolbar hides at once and ignores show and hide calls
    // until it is switched on again.
    void setItemToolShow(bool show);
    bool itemToolShow() const { return m_show; }
    void createFilter();
    int TitleHeight() const;
    void retranslateUi();

    void setVisible(bool visible) override;

    QToolButton *cutButton() const { return m_cut; }
    QToolButton *copyButton() const { return m_copy; }
    QToolButton *pasteButton() const { return m_paste; }
    QToolButton *lockButton() const { return m_lock; }
    QToolButton *unlockButton() const { return m_unlock; }
    QToolButton *ungroupButton() const { return m_ungroup; }
    QToolButton *transparencyButton() const { return m_transparency; }
    QSlider *slider() const { return m_slider; }
    QLabel *valueLabel() const { return m_valueLabel; }
    QMenu *transparencyMenu() const { return m_transparencyMenu; }
    QTimer *autoHideTimer() const { return m_autoHideTimer; }
    QTimer *fadeTimer() const { return m_fadeTimer; }

signals:
    void clone();
    void cut();
    void copy();
    void paste();
    void del();
    void lock();
    void unlock();
    void rotateLR();
    void rotateUD();
    void link();
    void openLink();
    void property();
    void group();
    void ungroup();
    void order(int order);
    void show3D();
    // value 1..100; pressed at the slider press, released at its release.
    void transparencyValue(int value, bool pressed, bool released);

public slots:
    // Enables Paste after the first cut or copy click, then stops listening:
    // from then on the page decides.
    void pasteEnable();
    void setLockEnable();
    void setUnLockEnable();
    void setPasteEnable(bool enabled);
    void ungroup_slot();
    void sliderValueChange(int value);
    void sliderPress();
    void sliderRelease();
    void autoHideWidget();
    void setTransparency();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QToolButton *makeButton(const char *icon, const char *shortcut);
    void placeValueLabel();
    QList<QToolButton *> buttons() const;

    QToolButton *m_cut, *m_copy, *m_paste, *m_lock, *m_unlock, *m_ungroup, *m_transparency;
    QMenu *m_transparencyMenu;
    QSlider *m_slider;
    QLabel *m_valueLabel;
    QTimer *m_autoHideTimer;
    QTimer *m_fadeTimer;
    bool m_show = true;
    bool m_dragging = false;
    QPoint m_lastGlobalPos;
};
