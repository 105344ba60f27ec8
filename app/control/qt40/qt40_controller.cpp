#include "app/control/qt40/qt40_controller.h"
#include "app/control/ui_port.h"
#include "app/control/qt40/qt40_cc_handler.h"
#include "app/control/qt40/qt40_record120_refresh.h"

#include "app/codec/record_hash.h"
#include "app/frame/version.h"
#include "app/links/protocol_link.h"
#include "engine/log_levels.h"
#include "engine/logger.h"

#include <QPointer>

// Every task is bound to a name before it is awaited: GCC 12 destroys an awaited temporary twice when it
// finishes without suspending.

namespace zyvo::control {

// ---------------------------------------------------------------- controller

Qt40Controller::Qt40Controller(QObject *parent)
    : Qt40StateModel(parent), m_commands(*this, [this] { return runInitialRead(); }, this) {
    m_ccHandler = std::make_unique<Qt40DeviceCcHandler>(*this);
    wireRecord120Refresh(*this);
}

Qt40Controller::~Qt40Controller() {
    m_commands.cancelTimers();
    if (m_link) m_link->removeMessageListener(this);
    if (catalog::qt40CatalogSource() == this) catalog::setQt40CatalogSource(nullptr);
}

} // namespace zyvo::control
