#pragma once

#include <QString>

namespace zyvo::controls {

// The system's JPEG library, which only the picture crop's encoding needs: loaded when a picture is first
// encoded (app/frame/lazy_library.h). Whether it is loaded; `why` gets the loader's reason when not.
bool jpegLibraryLoaded(QString *why = nullptr);

} // namespace zyvo::controls
