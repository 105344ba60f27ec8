#pragma once

#include "app/cloud/http_client_core.h"
#include "app/cloud/user_backup.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace zyvo::cloud {

// One category of the tone library's tree.
struct CategoryNode {
    qint64 id = 0;
    qint64 parentId = 0;
    QString name;
    QString nameTag; // JSON "name_tag"
    QString value;
    QString note;
    QList<CategoryNode> children;
    friend bool operator==(const CategoryNode &a, const CategoryNode &b);
};

struct CategoryTreeResponse {
    QString outputFile;
    bool success = false;
    qint64 total = 0;
    QList<CategoryNode> tree; // the roots
    friend bool operator==(const CategoryTreeResponse &a, const CategoryTreeResponse &b);
};

// A missing or null key takes its default; a value of another kind (a text for "id", a map for "tree",
// a list element that is not an object) fails the whole read.
std::optional<CategoryNode> categoryNodeFromJson(const QJsonObject &json);
std::optional<CategoryTreeResponse> categoryTreeFromJson(const QJsonObject &json);
QJsonObject categoryNodeToJson(const CategoryNode &node);
QJsonObject categoryTreeToJson(const CategoryTreeResponse &tree);
// The JSON text with the keys in their documented order (outputFile, success, total, tree; id, parentId,
// name, name_tag, value, note, children), as the cached copy is written.
QByteArray categoryTreeToJsonText(const CategoryTreeResponse &tree);

class CategoryTreeService {
public:
    explicit CategoryTreeService(HttpClientCore &core) : m_core(core) {}
    // GET cloud API base + "/category/tree".
    QCoro::Task<ReplyMap> requestCategoryTree();

private:
    HttpClientCore &m_core;
};


} // namespace zyvo::cloud
