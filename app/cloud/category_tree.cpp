/*
 * Turns category trees into JSON and back, compares them and requests the tree from the cloud.
 * Reading is strict: readNode and readChildren call each other with one shared depth count, and a
 * single bad value anywhere discards the whole result. Writing has two forms, a QJsonObject, which
 * sorts its keys, and a text put together by hand where the key order matters. The request hands
 * back the raw reply, so parsing it is left to the caller.
 */
#include "app/cloud/category_tree.h"

#include "app/cloud/json_text.h"

#include <QJsonArray>

namespace zyvo::cloud {

namespace {

// Roots are read at depth 0 and the test is "greater than", so 65 levels (0 to 64) are accepted; a
// node at depth 65 fails the whole read.
constexpr int kMaxDepth = 64;

// Declared ahead because readNode and readChildren are mutually recursive.
bool readChildren(const QJsonObject &o, const QString &key, QList<CategoryNode> &out, int depth);

std::optional<CategoryNode> readNode(const QJsonObject &o, int depth) {
    // Outside input: a tree nested without end must not exhaust the stack.
    if (depth > kMaxDepth) return std::nullopt;
    CategoryNode n;
    // The readers share this flag and it is tested once after them, so a wrong kind in an early
    // key is still noticed at the end and the half-filled node is dropped.
    bool ok = true;
    if (auto v = readIntegerKey(o, QStringLiteral("id"), ok)) n.id = *v;
    if (auto v = readIntegerKey(o, QStringLiteral("parentId"), ok)) n.parentId = *v;
    if (auto v = readTextKey(o, QStringLiteral("name"), ok)) n.name = *v;
    if (auto v = readTextKey(o, QStringLiteral("name_tag"), ok)) n.nameTag = *v;
    if (auto v = readTextKey(o, QStringLiteral("value"), ok)) n.value = *v;
    if (auto v = readTextKey(o, QStringLiteral("note"), ok)) n.note = *v;
    if (!ok || !readChildren(o, QStringLiteral("children"), n.children, depth + 1)) return std::nullopt;
    return n;
}

bool readChildren(const QJsonObject &o, const QString &key, QList<CategoryNode> &out, int depth) {
    const QJsonValue v = o.value(key);
    // A leaf may leave out "children" or send null; both give an empty list, while a text or a map
    // fails.
    if (v.isUndefined() || v.isNull()) return true;
    if (!v.isArray()) return false;
    for (const QJsonValue &element : v.toArray()) {
        if (!element.isObject()) return false;
        auto node = readNode(element.toObject(), depth);
        if (!node) return false;
        // Elements read before a bad one stay in out, so a caller must discard the list when this
        // returns false, as both callers here do.
        out.append(*node);
    }
    return true;
}

// Builds the text depth first: the children are finished before the node's own fields are written
// around them.
QByteArray nodeText(const CategoryNode &n) {
    QByteArray children = "[";
    for (int i = 0; i < n.children.size(); ++i) {
        if (i) children += ',';
        children += nodeText(n.children[i]);
    }
    children += ']';
    QByteArray head = encodeJsonBody({
        {QStringLiteral("id"), QJsonValue(n.id)},
        {QStringLiteral("parentId"), QJsonValue(n.parentId)},
        {QStringLiteral("name"), n.name},
        {QStringLiteral("name_tag"), n.nameTag},
        {QStringLiteral("value"), n.value},
        {QStringLiteral("note"), n.note},
    });
    // The closing brace is cut off so the children can follow as the last key: {"id":1,"note":""}
    // becomes {"id":1,"note":"" and then gets ,"children":[]} added. This relies on the encoded
    // text ending exactly in that brace.
    head.chop(1);
    return head + ",\"children\":" + children + '}';
}

} // namespace

namespace {

// Order counts: the same two nodes in swapped places make the lists differ. Comparing elements
// goes back through operator==, so whole subtrees are compared.
bool sameNodes(const QList<CategoryNode> &a, const QList<CategoryNode> &b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!(a[i] == b[i])) return false;
    }
    return true;
}

} // namespace

bool operator==(const CategoryNode &a, const CategoryNode &b) {
    return a.id == b.id && a.parentId == b.parentId && a.name == b.name && a.nameTag == b.nameTag &&
           a.value == b.value && a.note == b.note && sameNodes(a.children, b.children);
}

bool operator==(const CategoryTreeResponse &a, const CategoryTreeResponse &b) {
    return a.outputFile == b.outputFile && a.success == b.success && a.total == b.total && sameNodes(a.tree, b.tree);
}

std::optional<CategoryNode> categoryNodeFromJson(const QJsonObject &json) {
    return readNode(json, 0);
}

std::optional<CategoryTreeResponse> categoryTreeFromJson(const QJsonObject &o) {
    CategoryTreeResponse t;
    bool ok = true;
    if (auto v = readTextKey(o, QStringLiteral("outputFile"), ok)) t.outputFile = *v;
    if (auto v = readBoolKey(o, QStringLiteral("success"), ok)) t.success = *v;
    // The total is taken as sent and is not checked against the number of nodes in the tree.
    if (auto v = readIntegerKey(o, QStringLiteral("total"), ok)) t.total = *v;
    if (!ok || !readChildren(o, QStringLiteral("tree"), t.tree, 0)) return std::nullopt;
    return t;
}

// Recurses without a depth limit of its own; trees that came through the readers above are already
// bounded.
QJsonObject categoryNodeToJson(const CategoryNode &n) {
    QJsonArray children;
    for (const auto &c : n.children) children.append(categoryNodeToJson(c));
    return QJsonObject{{"id", QJsonValue(n.id)}, {"parentId", QJsonValue(n.parentId)}, {"name", n.name},
                       {"name_tag", n.nameTag}, {"value", n.value},   {"note", n.note},
                       {"children", children}};
}

QJsonObject categoryTreeToJson(const CategoryTreeResponse &t) {
    QJsonArray roots;
    for (const auto &n : t.tree) roots.append(categoryNodeToJson(n));
    return QJsonObject{{"outputFile", t.outputFile}, {"success", t.success}, {"total", QJsonValue(t.total)},
                       {"tree", roots}};
}

// Works like nodeText one level up: the roots are joined by commas, then the head loses its
// closing brace so that "tree" comes last.
QByteArray categoryTreeToJsonText(const CategoryTreeResponse &t) {
    QByteArray roots = "[";
    for (int i = 0; i < t.tree.size(); ++i) {
        if (i) roots += ',';
        roots += nodeText(t.tree[i]);
    }
    roots += ']';
    QByteArray head = encodeJsonBody({
        {QStringLiteral("outputFile"), t.outputFile},
        {QStringLiteral("success"), t.success},
        {QStringLiteral("total"), QJsonValue(t.total)},
    });
    head.chop(1);
    return head + ",\"tree\":" + roots + '}';
}

QCoro::Task<ReplyMap> CategoryTreeService::requestCategoryTree() {
    auto bound1 = m_core.request(QUrl(m_core.cloudApiBase() + QStringLiteral("/category/tree")));
    co_return co_await bound1;
}


} // namespace zyvo::cloud
