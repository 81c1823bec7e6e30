#pragma once

#include <QList>

class CustomAbstractItem;
class CustomGroupItem;
class PageRecorder;

// What the two group commands share: adding their items to the group and
// taking them out again, each with its report.
namespace GroupCommandSupport {
void addItems(PageRecorder *recorder, CustomGroupItem *group, const QList<CustomAbstractItem *> &items);
void removeItems(PageRecorder *recorder, CustomGroupItem *group, const QList<CustomAbstractItem *> &items);
} // namespace GroupCommandSupport
