/*
 * Sends the category tree request and hands the reply back unparsed.
 */
#include "app/cloud/category_tree.h"

namespace zyvo::cloud {

QCoro::Task<ReplyMap> CategoryTreeService::requestCategoryTree() {
    co_return co_await m_core.request(QUrl(m_core.cloudApiBase() + QStringLiteral("/category/tree")));
}

} // namespace zyvo::cloud
