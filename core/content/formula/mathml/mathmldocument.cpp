/*
 * Builds a formula tree in index-linked lists and answers lookups on it. addNode() appends a node
 * and links it behind its parent's last child, addAttribute() lengthens a node's run in the shared
 * attribute list, and setText() can fill in a token later. Links are indices rather than pointers,
 * so they stay valid when the lists grow.
 */
#include "mathml/mathmldocument.h"

namespace {

struct NamedKind
{
    const char *name;
    MathMLDocument::Kind kind;
};

constexpr NamedKind Kinds[] = {
    {"math", MathMLDocument::Math},
    {"mrow", MathMLDocument::Row},
    {"mi", MathMLDocument::Identifier},
    {"mn", MathMLDocument::Number},
    {"mo", MathMLDocument::Operator},
    {"mtext", MathMLDocument::Text},
    {"ms", MathMLDocument::Text},
    {"mspace", MathMLDocument::Space},
    {"mstyle", MathMLDocument::Style},
    {"mfrac", MathMLDocument::Fraction},
    {"msqrt", MathMLDocument::SquareRoot},
    {"mroot", MathMLDocument::Root},
    {"msup", MathMLDocument::Superscript},
    {"msub", MathMLDocument::Subscript},
    {"msubsup", MathMLDocument::SubSuperscript},
    {"mover", MathMLDocument::Over},
    {"munder", MathMLDocument::Under},
    {"munderover", MathMLDocument::UnderOver},
    {"mfenced", MathMLDocument::Fenced},
    {"mtable", MathMLDocument::Table},
    {"mtr", MathMLDocument::TableRow},
    {"mlabeledtr", MathMLDocument::TableRow},
    {"mtd", MathMLDocument::TableCell},
    {"semantics", MathMLDocument::Semantics},
};

} // namespace

MathMLDocument::Kind MathMLDocument::kindOf(QStringView name)
{
    for (const NamedKind &entry : Kinds) {
        if (name == QLatin1String(entry.name))
            return entry.kind;
    }
    return Row;
}

bool MathMLDocument::isToken(Kind kind)
{
    return kind == Identifier || kind == Number || kind == Operator || kind == Text;
}

// Follows sibling links one by one, so the cost grows with index: index 2 starts at the first
// child and takes two steps. Running out of siblings ends the walk with -1.
int MathMLDocument::child(int node, int index) const
{
    int at = m_nodes.at(node).firstChild;
    for (; at >= 0 && index > 0; --index)
        at = m_nodes.at(at).nextSibling;
    return at;
}

QString MathMLDocument::attribute(int node, Attribute attribute) const
{
    const Node &n = m_nodes.at(node);
    for (int i = n.firstAttribute; i < n.firstAttribute + n.attributeCount; ++i) {
        if (m_attributes.at(i).attribute == attribute)
            return m_attributes.at(i).value;
    }
    return QString();
}

int MathMLDocument::addNode(Kind kind, int parent)
{
    const int index = int(m_nodes.size());
    Node node;
    node.kind = kind;
    // The run begins at the present end of the list, so a node's attributes must all be added
    // before the next node; otherwise attribute() would read another node's entries.
    node.firstAttribute = int(m_attributes.size());
    m_nodes.append(node);
    m_lastChild.append(-1);
    if (parent >= 0) {
        // The reference is taken after the append above, which may move the nodes in memory.
        Node &p = m_nodes[parent];
        // If node 0 gets children 1 and 4, the first call sets its firstChild to 1 and the second
        // sets node 1's nextSibling to 4.
        if (m_lastChild.at(parent) < 0)
            p.firstChild = index;
        else
            m_nodes[m_lastChild.at(parent)].nextSibling = index;
        m_lastChild[parent] = index;
        ++p.childCount;
    }
    return index;
}

void MathMLDocument::addAttribute(int node, Attribute attribute, const QString &value)
{
    m_attributes.append({attribute, value});
    ++m_nodes[node].attributeCount;
}

void MathMLDocument::setText(int node, const QString &text)
{
    m_nodes[node].text = text;
}

void MathMLDocument::clear()
{
    m_nodes.clear();
    m_lastChild.clear();
    m_attributes.clear();
}
