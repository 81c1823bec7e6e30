#include "ui/formfit.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QVariant>

#include <algorithm>
#include <vector>

namespace {

const char kDesigned[] = "formFitDesigned";
const char kDesignedFixed[] = "formFitDesignedFixed";
// Widgets this close count as side by side even when they touch.
constexpr int kTouching = 2;
// What a widget that grows leaves free before its neighbour.
constexpr int kMinGap = 2;
// An entry field's frame and padding around its text, top and bottom.
constexpr int kFieldFrame = 6;

struct Item
{
    QWidget *widget;
    QRect designed;
    QSize need;
    QRect fitted;
};

QRect designedGeometry(QWidget *w)
{
    const QVariant v = w->property(kDesigned);
    if (v.isValid())
        return v.toRect();
    w->setProperty(kDesigned, w->geometry());
    return w->geometry();
}

// A stretch along one axis, [start, end).
struct Span
{
    int start;
    int end;
};

bool overlaps(const Span &a, const Span &b)
{
    return a.start < b.end && b.start < a.end;
}

// Places the widgets along one axis. `designed` are their stretches on
// it, `across` on the other axis (only widgets side by side there push
// each other), `need` the lengths their texts need. A widget moves by what
// the widgets before it grew beyond the gap between them; one that may
// grow backwards first takes the room before it.
std::vector<Span> placeAlong(const std::vector<Span> &designed, const std::vector<Span> &across,
                             const std::vector<int> &need, const std::vector<bool> &growsBackwards)
{
    std::vector<size_t> order(designed.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return designed[a].start < designed[b].start; });
    std::vector<Span> placed(designed.size());
    for (size_t k = 0; k < order.size(); ++k) {
        const size_t i = order[k];
        const int length = designed[i].end - designed[i].start;
        const int grow = std::max(0, need[i] - length);
        int shift = 0;
        int before = -1;
        for (size_t m = 0; m < k; ++m) {
            const size_t j = order[m];
            if (designed[j].end > designed[i].start + kTouching || !overlaps(across[i], across[j]))
                continue;
            const int gap = designed[i].start - designed[j].end;
            shift = std::max(shift, placed[j].end + std::min(gap, kMinGap) - designed[i].start);
            before = std::max(before, placed[j].end);
        }
        int start = designed[i].start + shift;
        if (grow > 0 && growsBackwards[i] && before >= 0)
            start -= std::clamp(start - before - kMinGap, 0, grow);
        placed[i] = {start, start + length + grow};
    }
    return placed;
}

// Whether `layout` or one of its nested layouts places `w`.
bool placedBy(QLayout *layout, QWidget *w)
{
    if (!layout)
        return false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == w || placedBy(item->layout(), w))
            return true;
    }
    return false;
}

bool isRightAligned(const QWidget *w)
{
    const auto *label = qobject_cast<const QLabel *>(w);
    return label && (label->alignment() & Qt::AlignRight);
}

QSize fitContainer(QWidget *container);

// What a child needs: its text, or for a group box its own fitted size.
QSize needOf(QWidget *w, const QRect &designed)
{
    if (auto *group = qobject_cast<QGroupBox *>(w))
        return fitContainer(group);
    const QSize text = FormFit::textSize(w);
    if (text.isValid())
        return text;
    // Entry fields hold short values: the height their font needs.
    if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w))
        return QSize(designed.width(), w->fontMetrics().height() + kFieldFrame);
    return designed.size();
}

// Fits the children of `container` that no layout places; returns the
// size the container needs.
QSize fitContainer(QWidget *container)
{
    const QRect designedBox = designedGeometry(container);
    std::vector<Item> items;
    for (QObject *child : container->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow() || w->isHidden())
            continue;
        if (placedBy(container->layout(), w))
            continue;
        const QRect designed = designedGeometry(w);
        items.push_back({w, designed, needOf(w, designed), QRect()});
    }

    std::vector<Span> designedX, designedY;
    std::vector<int> needX, needY;
    std::vector<bool> rightAligned;
    for (const Item &item : items) {
        designedX.push_back({item.designed.left(), item.designed.right() + 1});
        designedY.push_back({item.designed.top(), item.designed.bottom() + 1});
        needX.push_back(item.need.width());
        needY.push_back(item.need.height());
        rightAligned.push_back(isRightAligned(item.widget));
    }
    // Left to right (a right-aligned label first grows into the gap on its
    // left), then top to bottom.
    const std::vector<Span> x = placeAlong(designedX, designedY, needX, rightAligned);
    const std::vector<Span> y = placeAlong(designedY, designedX, needY, std::vector<bool>(items.size(), false));
    for (size_t i = 0; i < items.size(); ++i)
        items[i].fitted = QRect(x[i].start, y[i].start, x[i].end - x[i].start, y[i].end - y[i].start);

    // The container keeps its narrowest designed margins around what grew.
    int marginRight = designedBox.width();
    int marginBottom = designedBox.height();
    int right = 0;
    int bottom = 0;
    for (const Item &item : items) {
        marginRight = std::min(marginRight, designedBox.width() - (item.designed.right() + 1));
        marginBottom = std::min(marginBottom, designedBox.height() - (item.designed.bottom() + 1));
        right = std::max(right, item.fitted.right() + 1);
        bottom = std::max(bottom, item.fitted.bottom() + 1);
        item.widget->setGeometry(item.fitted);
    }
    return QSize(std::max(designedBox.width(), right + std::max(0, marginRight)),
                 std::max(designedBox.height(), bottom + std::max(0, marginBottom)));
}

} // namespace

QSize FormFit::textSize(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        if (label->wordWrap())
            return QSize(label->width(), label->heightForWidth(label->width()));
        return label->sizeHint();
    }
    if (qobject_cast<const QPushButton *>(widget) || qobject_cast<const QToolButton *>(widget)) {
        const auto *button = static_cast<const QAbstractButton *>(widget);
        QStyleOptionButton option;
        option.initFrom(button);
        const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
        const int frame = button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button)
                          + 2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
        return text + QSize(frame, frame);
    }
    // Check boxes: the width of indicator and text; the height of the
    // taller of the two, without the style's padding.
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        const int indicator = button->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, button);
        return QSize(button->sizeHint().width(), std::max(indicator, button->fontMetrics().height()));
    }
    return QSize();
}

void FormFit::fit(QWidget *form)
{
    const QSize designed = designedGeometry(form).size();
    if (!form->property(kDesignedFixed).isValid())
        form->setProperty(kDesignedFixed, form->minimumSize() == form->maximumSize());
    const QSize needed = fitContainer(form);

    // Group boxes placed by the form's layout take their new size as fixed.
    if (QLayout *layout = form->layout()) {
        for (QGroupBox *group : form->findChildren<QGroupBox *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!placedBy(layout, group) || group->isHidden())
                continue;
            const QRect groupDesigned = designedGeometry(group);
            const QSize groupNeed = fitContainer(group);
            if (group->minimumSize() == group->maximumSize())
                group->setFixedSize(groupNeed.expandedTo(groupDesigned.size()));
        }
        layout->activate();
    }
    QSize size = needed;
    if (form->layout())
        size = size.expandedTo(form->layout()->minimumSize());
    if (form->property(kDesignedFixed).toBool())
        form->setFixedSize(size);
    else
        form->resize(size.expandedTo(designed));
}
