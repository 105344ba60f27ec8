#pragma once

#include <QtGlobal>

#if defined(ZYVO_APP_BUILDING)
#define ZYVO_APP_EXPORT Q_DECL_EXPORT
#else
#define ZYVO_APP_EXPORT Q_DECL_IMPORT
#endif

namespace zyvo::engine {
class Engine;
}

namespace zyvo::shell {
// The third family's texts are its Chinese ones while the app's language is Chinese (either script).
bool stompTextsInChinese();
} // namespace zyvo::shell

// The one entry the host calls: runs the application's start-up inside its error edge and mounts the
// root view into the engine's main window. Returns 0 when the application is up.
extern "C" ZYVO_APP_EXPORT int zyvo_app_main(zyvo::engine::Engine *engine);
