#include "app/shell/dialog_layer_ui_port.h"
#include "engine/logger.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QStorageInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

// Every test executable runs headless, with the standard paths pointed at test locations so no test
// touches the user's real settings or files.
int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Temporary folders go to memory where the system has it: the app syncs every file it replaces, and on
    // a disk the many small caches a device read writes cost more than the read itself. A small memory
    // folder (containers often give 64 MB) would fail the tests that write large files: then the disk.
    const QStorageInfo shm(QStringLiteral("/dev/shm"));
    if (!qEnvironmentVariableIsSet("TMPDIR") && QFileInfo(QStringLiteral("/dev/shm")).isWritable() && shm.isValid() &&
        shm.bytesAvailable() > (qint64(2) << 30)) {
        const QString folder = QStringLiteral("/dev/shm/zyvo-tests");
        if (QDir().mkpath(folder)) qputenv("TMPDIR", QFile::encodeName(folder));
    }
    QStandardPaths::setTestModeEnabled(true);
    // As in the editor: the web engine, loaded later by the tests that use it, shares the toolkit's contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zyvo Audio Tests"));
    QApplication::setOrganizationName(QStringLiteral("Zyvo"));
    if (!qEnvironmentVariableIsSet("ZYVO_TEST_VERBOSE")) zyvo::engine::Logger::instance().setEchoToStderr(false);
    // As in the editor: the device flows show their dialogs on the dialog layer.
    zyvo::shell::installDialogLayerUiPort();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Network managers kept for the whole run (the picture views' one) go while events still run: their
    // transfer thread hands its connections back to be deleted, and after the application ends nothing
    // would delete them.
    qDeleteAll(app.findChildren<QNetworkAccessManager *>(Qt::FindDirectChildrenOnly));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return result;
}
