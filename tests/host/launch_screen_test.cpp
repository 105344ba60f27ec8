#include "app/home/index_page.h"
#include "host/launch_setup.h"
#include "host/launcher/launch_screen.h"
#include "host/launcher/launcher.h"
#include "host/launcher/library_preload.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <cstdio>
#include <dlfcn.h>

using namespace zyvo;
using host::LaunchScreen;
using host::NameImage;

namespace {

const QSize kWindow(1090, 855);

QImage renderOf(QWidget *w) {
    QImage image(w->size(), QImage::Format_RGB32);
    image.fill(Qt::magenta); // anything left unpainted shows
    w->render(&image);
    return image;
}

// The app's start page on its own (the host tests compare the launch screen with the page in the
// running app's root view).
QImage appStartPage(QSize size) {
    home::StartPage page;
    page.resize(size);
    return renderOf(&page);
}

QImage launchScreen(QSize size, const QString &cache = {}, const QString &shipped = {}, bool *kept = nullptr) {
    QMainWindow window;
    host::setUpMainWindow(window);
    window.resize(size);
    auto *screen = new LaunchScreen(cache, shipped);
    window.setCentralWidget(screen);
    window.show();
    QApplication::processEvents();
    if (kept) *kept = screen->drawsKeptImage();
    return renderOf(screen);
}

int differingPixels(const QImage &a, const QImage &b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

} // namespace

TEST(LaunchScreen, isTheAppsStartPageToThePixelWithTheFontAndWithTheKeptImage) {
    QTemporaryDir dir;
    const QString cache = dir.filePath("name.bin");
    const QImage app = appStartPage(kWindow);

    bool kept = true;
    const QImage drawnWithFont = launchScreen(kWindow, cache, {}, &kept);
    EXPECT_FALSE(kept); // nothing kept yet: the label draws the name
    EXPECT_EQ(differingPixels(drawnWithFont, app), 0);

    // The image the screen keeps for the next run is the same name at the same place.
    const NameImage name = LaunchScreen::renderName(kWindow, 1.0);
    ASSERT_FALSE(name.isNull());
    ASSERT_TRUE(name.write(cache));
    const QImage drawnFromImage = launchScreen(kWindow, cache, {}, &kept);
    EXPECT_TRUE(kept);
    EXPECT_EQ(differingPixels(drawnFromImage, app), 0);
    QDir().mkpath(zyvo::testkit::screenshotDir());
    drawnFromImage.save(zyvo::testkit::screenshotDir() + "/launch_screen_kept_image.png");
    app.save(zyvo::testkit::screenshotDir() + "/launch_screen_app_start_page.png");
}

TEST(LaunchScreen, showsTheAppsNameInWhiteBoldOnItsDarkPage) {
    QMainWindow window;
    host::setUpMainWindow(window);
    auto *screen = new LaunchScreen;
    window.setCentralWidget(screen);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(screen->objectName(), "splash");
    ASSERT_NE(screen->nameLabel(), nullptr);
    EXPECT_EQ(screen->nameLabel()->text(), "Zyvo Audio");
    EXPECT_TRUE(screen->nameLabel()->isVisible());
    EXPECT_TRUE(screen->nameLabel()->font().bold());
    EXPECT_EQ(screen->nameLabel()->font().family(), QApplication::font().family());
    EXPECT_EQ(screen->nameLabel()->font().pixelSize(), 30);
    const QImage image = renderOf(screen);
    EXPECT_EQ(image.pixel(2, 2), LaunchScreen::kBackground);
    EXPECT_EQ(image.pixel(image.width() - 3, image.height() - 3), LaunchScreen::kBackground);
    zyvo::testkit::saveScreenshot(&window, "launch_screen");
}

TEST(LaunchScreen, nameSizeFollowsTheAppsTextRule) {
    struct Case {
        QSize size;
        int px;
    };
    for (const Case &c : {Case{{1090, 855}, 30}, Case{{2180, 1710}, 60}, Case{{2180, 855}, 30}, Case{{300, 200}, 12},
                          Case{{1091, 856}, 31}, Case{{}, 30}}) {
        EXPECT_EQ(LaunchScreen::namePixelSize(c.size), c.px) << c.size.width() << "x" << c.size.height();
    }
}

TEST(LaunchScreen, anImageOfAnotherSizeOrADamagedFileFallsBackToTheFont) {
    QTemporaryDir dir;
    const QString other = dir.filePath("other.bin");
    ASSERT_TRUE(LaunchScreen::renderName(QSize(800, 600), 1.0).write(other));
    bool kept = true;
    const QImage app = appStartPage(kWindow);
    EXPECT_EQ(differingPixels(launchScreen(kWindow, other, {}, &kept), app), 0);
    EXPECT_FALSE(kept);
    // Of this size, but drawn on another platform or with another default font.
    NameImage otherLook = LaunchScreen::renderName(kWindow, 1.0);
    otherLook.look = "xcb|Cantarell,11,-1,5,400,0,0,0,0,0";
    ASSERT_TRUE(otherLook.write(other));
    EXPECT_TRUE(NameImage::read(other) == otherLook);
    EXPECT_EQ(differingPixels(launchScreen(kWindow, other, {}, &kept), app), 0);
    EXPECT_FALSE(kept);

    // Damaged files read as nothing, never as a picture of the wrong size.
    const NameImage good = LaunchScreen::renderName(kWindow, 1.0);
    const QString goodPath = dir.filePath("good.bin");
    ASSERT_TRUE(good.write(goodPath));
    QFile f(goodPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    EXPECT_TRUE(NameImage::read(goodPath) == good);
    struct Case {
        const char *name;
        QByteArray data;
    };
    QByteArray hugeSide = bytes;
    hugeSide[4] = char(0x7f); // screen width far beyond any screen
    QByteArray wrongMagic = bytes;
    wrongMagic[0] = 'X';
    QByteArray outside = bytes;
    outside.replace(20, 4, QByteArray::fromHex("00002000")); // the image's top beyond the screen
    for (const Case &c : {Case{"empty", {}}, Case{"header only", bytes.left(32)}, Case{"truncated", bytes.chopped(5)},
                          Case{"longer", bytes + "xx"}, Case{"huge side", hugeSide}, Case{"wrong magic", wrongMagic},
                          Case{"outside", outside}}) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.data);
        out.close();
        EXPECT_TRUE(NameImage::read(path).isNull()) << c.name;
        bool k = true;
        EXPECT_EQ(differingPixels(launchScreen(kWindow, path, {}, &k), app), 0) << c.name;
        EXPECT_FALSE(k) << c.name;
    }
    EXPECT_TRUE(NameImage::read(dir.filePath("missing.bin")).isNull());
}

TEST(LaunchScreen, keepsTheUsersImageOnlyWhenTheShippedOneIsNotThisName) {
    QTemporaryDir dir;
    const QString users = dir.filePath("cache/name.bin");
    const QString shipped = dir.filePath("shipped.bin");
    const NameImage name = LaunchScreen::renderName(kWindow, 1.0);
    ASSERT_TRUE(name.write(shipped));
    const auto shownIn = [&](QMainWindow &window) {
        window.resize(kWindow);
        auto *screen = new LaunchScreen(users, shipped);
        window.setCentralWidget(screen);
        window.show();
        QApplication::processEvents();
        return screen;
    };
    {
        QMainWindow window;
        LaunchScreen *screen = shownIn(window);
        EXPECT_TRUE(screen->drawsKeptImage());
        EXPECT_TRUE(screen->refreshKeptImage());
        EXPECT_FALSE(QFile::exists(users)); // the shipped image is this machine's name: nothing to keep
    }
    // A shipped image that is not what the fonts draw here (another build machine) is replaced for the
    // next run by the user's own.
    NameImage foreign = name;
    foreign.image.fill(Qt::red);
    ASSERT_TRUE(foreign.write(shipped));
    QMainWindow window;
    LaunchScreen *screen = shownIn(window);
    EXPECT_TRUE(screen->refreshKeptImage());
    EXPECT_TRUE(NameImage::read(users) == name);
}

TEST(Launcher, aMissingHostLibrarySaysSoOnTheWindowAndEndsWithExitCodeOne) {
    QTemporaryDir dir;
    const QString missing = dir.filePath("libzyvo_host.so");
    host::Launcher launcher(missing, dir.filePath("name.bin"));
    QSignalSpy failed(&launcher, &host::Launcher::loadFailed);
    launcher.show();
    QMainWindow *window = launcher.window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), "mainWindow");
    EXPECT_EQ(window->windowTitle(), "Zyvo Audio");
    EXPECT_EQ(window->size(), kWindow);
    EXPECT_EQ(window->centralWidget()->objectName(), "splash");
    // Centred on the display as the app's own set-up centres it later, so the window never jumps.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(std::abs(window->geometry().center().x() - area.center().x()), 1);
    EXPECT_LE(std::abs(window->geometry().center().y() - area.center().y()), 1);
    // The hand-over follows the first paint; the box then waits for the user, whose closing it ends the run.
    bool boxShown = false;
    QObject::connect(&launcher, &host::Launcher::loadFailed, window, [&] {
        QTimer::singleShot(0, window, [&] {
            auto *box = window->findChild<QMessageBox *>("launchError");
            if (!box) return QApplication::exit(3);
            boxShown = box->isVisible();
            EXPECT_TRUE(box->informativeText().contains(missing));
            zyvo::testkit::saveScreenshot(box, "launch_error");
            box->button(QMessageBox::Close)->click();
        });
    });
    QTimer::singleShot(5000, qApp, [] { QApplication::exit(4); }); // guard: never hang the suite
    EXPECT_EQ(QApplication::exec(), 1);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_TRUE(failed.first().first().toString().contains(missing));
    EXPECT_TRUE(boxShown);
    EXPECT_FALSE(launcher.handedOver());
}

TEST(Launcher, readsTheHelpOptionFromAnyPlace) {
    struct Case {
        std::vector<const char *> args;
        bool help;
    };
    for (const Case &c : {Case{{"zyvo-audio"}, false}, Case{{"zyvo-audio", "--help"}, true},
                          Case{{"zyvo-audio", "--virtual-device=QT-40", "-h"}, true},
                          Case{{"zyvo-audio", "--helpme"}, false}, Case{{"zyvo-audio", "help"}, false}}) {
        std::vector<char *> argv;
        for (const char *a : c.args) argv.push_back(const_cast<char *>(a));
        EXPECT_EQ(host::wantsHelp(int(argv.size()), argv.data()), c.help) << c.args.back();
    }
}

TEST(Launcher, refusesAHostLibraryThatIsMissingDamagedOrWithoutTheEntries) {
    QTemporaryDir dir;
    const QString garbage = dir.filePath("libzyvo_host.so");
    QFile out(garbage);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("not a library");
    out.close();
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void *>(&std::printf), &info), 0); // the C library: no host entries
    struct Case {
        QString path;
        const char *says;
    };
    for (const Case &c : {Case{dir.filePath("missing/libzyvo_host.so"), "cannot load"}, Case{garbage, "cannot load"},
                          Case{QString::fromLocal8Bit(info.dli_fname), "is not the editor's host library"}}) {
        QString error;
        const host::HostLibrary lib = host::loadHostLibrary(c.path, &error);
        EXPECT_FALSE(lib.loaded()) << c.path.toStdString();
        EXPECT_TRUE(error.contains(c.path)) << error.toStdString();
        EXPECT_TRUE(error.contains(c.says)) << error.toStdString();
    }
    // (The real library is loaded by the runs of zyvo-audio in the host start tests.)
}

TEST(LibraryPreload, listsTheSystemLibrariesBehindTheHostLibraryOnceAndNoneOfTheEditorsOwn) {
    const QStringList needed = host::systemLibrariesNeededBy(QStringLiteral(ZYVO_BINARY_DIR "/bin/libzyvo_host.so"));
    // The host library's own, and those only its own libraries need (the toolkit's network part under the
    // application logic).
    EXPECT_TRUE(needed.contains(QStringLiteral("libc.so.6"))) << needed.join(' ').toStdString();
    EXPECT_TRUE(needed.contains(QStringLiteral("libQt6Widgets.so.6"))) << needed.join(' ').toStdString();
    EXPECT_TRUE(needed.contains(QStringLiteral("libQt6Network.so.6"))) << needed.join(' ').toStdString();
    const auto has = [&](const char *prefix) {
        return std::any_of(needed.begin(), needed.end(), [&](const QString &n) { return n.startsWith(QLatin1String(prefix)); });
    };
    // The cryptography library is loaded with the first sign-in's decryption, not with the editor.
    EXPECT_FALSE(has("libcrypto.so.")) << needed.join(' ').toStdString();
    // Nor the MIDI library and the sound servers under it, which come with the device ports.
    EXPECT_FALSE(has("librtmidi.so.")) << needed.join(' ').toStdString();
    EXPECT_FALSE(has("libasound.so.")) << needed.join(' ').toStdString();
    // The editor's own libraries run the editor's start-up code: they are the host library's to load.
    for (const char *own : {"libapp_logic.so", "libengine.so", "libcloud_plugin.so", "libhelper_plugin.so"})
        EXPECT_FALSE(needed.contains(QLatin1String(own))) << own;
    EXPECT_EQ(QSet<QString>(needed.begin(), needed.end()).size(), needed.size()) << needed.join(' ').toStdString();
}

TEST(LibraryPreload, withTheToolkitsFolderListsWhatTheToolkitsLibrariesNeedToo) {
    const QString host = QStringLiteral(ZYVO_BINARY_DIR "/bin/libzyvo_host.so");
    const QString toolkit = QLibraryInfo::path(QLibraryInfo::LibrariesPath);
    const QStringList plain = host::systemLibrariesNeededBy(host);
    const QStringList deep = host::systemLibrariesNeededBy(host, {toolkit});
    ASSERT_TRUE(plain.contains(QStringLiteral("libQt6Network.so.6")));
    // Everything the plain list has, once, and what the network library needs of the system besides.
    for (const QString &name : plain) EXPECT_TRUE(deep.contains(name)) << name.toStdString();
    EXPECT_EQ(QSet<QString>(deep.begin(), deep.end()).size(), deep.size()) << deep.join(' ').toStdString();
    const QStringList network = host::systemLibrariesNeededBy(toolkit + QStringLiteral("/libQt6Network.so.6"));
    ASSERT_FALSE(network.isEmpty());
    for (const QString &name : network) EXPECT_TRUE(deep.contains(name)) << name.toStdString();
    EXPECT_GT(deep.size(), plain.size());
    // A folder without the toolkit changes nothing.
    EXPECT_EQ(host::systemLibrariesNeededBy(host, {QStringLiteral("/nonexistent")}), plain);
    // What the process holds is left out with what it needs: here the network library, which nothing
    // else of the host needs.
    const QStringList without =
        host::systemLibrariesNeededBy(host, {toolkit}, {QStringLiteral("libQt6Network.so.6")});
    EXPECT_FALSE(without.contains(QStringLiteral("libQt6Network.so.6")));
    EXPECT_LT(without.size(), deep.size());
    // This test program holds the C library and the toolkit's core.
    const QSet<QString> loaded = host::loadedLibraryNames();
    EXPECT_TRUE(loaded.contains(QStringLiteral("libc.so.6"))) << QStringList(loaded.values()).join(' ').toStdString();
    EXPECT_TRUE(loaded.contains(QStringLiteral("libQt6Core.so.6")));
    EXPECT_FALSE(host::systemLibrariesNeededBy(host, {toolkit}, loaded).contains(QStringLiteral("libc.so.6")));
}

TEST(LibraryPreload, readsNothingFromAMissingDamagedOrCutFile) {
    QTemporaryDir dir;
    const auto write = [&](const char *name, const QByteArray &bytes) {
        QFile out(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return out.fileName();
    };
    QFile real(QStringLiteral(ZYVO_BINARY_DIR "/bin/libzyvo_host.so"));
    ASSERT_TRUE(real.open(QIODevice::ReadOnly));
    const QByteArray whole = real.readAll();
    ASSERT_GT(whole.size(), 4096);
    // The headers alone, whose tables point past the end; and the headers with the program headers'
    // place bent past the end.
    QByteArray bent = whole.left(4096);
    bent[32] = char(0xff); // e_phoff's low byte
    bent[38] = char(0x7f); // e_phoff's high byte
    for (const QString &path : {dir.filePath(QStringLiteral("missing.so")), write("empty.so", {}),
                                write("text.so", "not a library"), write("cut.so", whole.left(64)),
                                write("headers.so", whole.left(4096)), write("bent.so", bent)})
        EXPECT_TRUE(host::systemLibrariesNeededBy(path).isEmpty()) << path.toStdString();
}

TEST(LibraryPreload, leavesTheToolkitAndTheLoaderToTheHostLibrary) {
    struct Case {
        const char *soname;
        bool ahead;
    };
    for (const Case &c : {Case{"libcrypto.so.3", true}, Case{"librtmidi.so.6", true}, Case{"libc.so.6", true},
                          Case{"libQt6Network.so.6", false}, Case{"libQt6Core.so.6", false},
                          Case{"ld-linux-x86-64.so.2", false}})
        EXPECT_EQ(host::loadableAhead(QLatin1String(c.soname)), c.ahead) << c.soname;
}
