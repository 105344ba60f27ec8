#include "app/cloud/views/login_dialog.h"
#include "app/families/qt_40/qt40_root.h"
#include "app/home/app_shell_model.h"
#include "app/families/qt_40/qt40_device_home_page.h"

namespace zyvo::families::qt40 {

using namespace home;

namespace {
// The first family's root shows this page once the family is open.
const bool g_registered = (families::qt40::setQt40HomePageBuilder([](control::Qt40Controller &c) {
                               HomePageHooks hooks;
                               hooks.showDeviceListPage = [] { appShellModel().showDeviceListPage(); };
                               hooks.openCloudPage = [](QWidget *) { cloud::openCloudFromDevicePage(); };
                               return buildQt40DeviceHomePage(c, hooks);
                           }),
                           true);
} // namespace

} // namespace zyvo::families::qt40
