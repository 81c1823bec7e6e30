#pragma once

#include <QString>
#include <QVector>

// One formula read from presentation MathML: its elements as a tree kept in
// one flat list (a node names its first child and next sibling by index),
// so that no part of a formula is freed or walked by recursion deeper than
// the reader's nesting cap. Made by MathMLReader; read by MathMLTypesetter.
class MathMLDocument
{
public:
    // The elements laid out by their own rules; everything else is a Row.
    enum Kind : quint8 {
        Math,
        Row,
        Identifier,
        Number,
        Operator,
        Text,
        Space,
        Style,
        Fraction,
        SquareRoot,
        Root,
        Superscript,
        Subscript,
        SubSuperscript,
        Over,
        Under,
        UnderOver,
        Fenced,
        Table,
        TableRow,
        TableCell,
        Semantics,
    };

    // The attributes the typesetter reads; others are dropped when read.
    enum Attribute : quint8 {
        Display,
        DisplayStyle,
        ScriptLevel,
        MathVariant,
        Width,
        LineThickness,
        Open,
        Close,
        Separators,
        Stretchy,
        Accent,
        AccentUnder,
        MovableLimits,
        LargeOp,
    };

    struct Node
    {
        Kind kind = Row;
        int firstChild = -1;
        int nextSibling = -1;
        int childCount = 0;
        // Where this node's attributes start in the attribute list.
        int firstAttribute = 0;
        int attributeCount = 0;
        // A token's text, white space collapsed and trimmed.
        QString text;
    };

    // The element kind of a MathML element name; Row for names without
    // rules of their own.
    static Kind kindOf(QStringView name);
    // Token elements hold text rather than elements.
    static bool isToken(Kind kind);

    bool isEmpty() const { return m_nodes.isEmpty(); }
    // The <math> element: node 0.
    int root() const { return 0; }
    int nodeCount() const { return int(m_nodes.size()); }
    const Node &node(int index) const { return m_nodes.at(index); }
    // The index-th child of node, -1 past the last.
    int child(int node, int index) const;
    // The attribute's value on node; null when it is not set.
    QString attribute(int node, Attribute attribute) const;

    // Building, for the reader: a node under parent (-1 for the root), its
    // attributes added right after it, its text set once read.
    int addNode(Kind kind, int parent);
    void addAttribute(int node, Attribute attribute, const QString &value);
    void setText(int node, const QString &text);
    void clear();

private:
    struct Value
    {
        Attribute attribute;
        QString value;
    };

    QVector<Node> m_nodes;
    // The last child of each node, so that adding a child takes no walk.
    QVector<int> m_lastChild;
    QVector<Value> m_attributes;
};
