#include "app/frame/app_entry.h"

#include "engine/engine.h"
#include "engine/logger.h"

#include <QLabel>
#include <QMainWindow>

#include <exception>

using zyvo::engine::zlog;

namespace {

void mountRootView(zyvo::engine::Engine &engine) {
    QMainWindow *window = engine.mainWindow();
    if (!window) return;
    auto *root = new QLabel(QStringLiteral("Zyvo Audio"), window);
    root->setObjectName(QStringLiteral("rootView"));
    root->setAlignment(Qt::AlignCenter);
    window->setCentralWidget(root);
}

} // namespace

extern "C" int zyvo_app_main(zyvo::engine::Engine *engine) {
    if (!engine) return 1;
    try {
        mountRootView(*engine);
        return 0;
    } catch (const std::exception &e) {
        zlog(QStringLiteral("全局错误 ") + QString::fromUtf8(e.what()));
    } catch (...) {
        zlog(QStringLiteral("全局错误 unknown"));
    }
    return 1;
}
