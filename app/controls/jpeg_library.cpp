#include "app/controls/jpeg_library.h"

// Everything but the JPEG library's declarations comes first: the definitions below must stay inside this
// library (hidden), and so must nothing else declared after the pragma.
#include "app/frame/lazy_library.h"

#include <QString>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#pragma GCC visibility push(hidden)
#include <jpeglib.h>

#define ZYVO_JPEG_TEXT(x) #x
#define ZYVO_JPEG_VERSION_TEXT(x) ZYVO_JPEG_TEXT(x)
#define ZYVO_JPEG_LIBRARY "libjpeg.so." ZYVO_JPEG_VERSION_TEXT(JPEG_LIB_VERSION)
#pragma GCC visibility pop

namespace zyvo::controls {

bool jpegLibraryLoaded(QString *why) { return frame::lazyLibraryLoaded(ZYVO_JPEG_LIBRARY, why); }

} // namespace zyvo::controls

#pragma GCC visibility push(hidden)
extern "C" {
ZYVO_LAZY_FUNCTION(ZYVO_JPEG_LIBRARY, struct jpeg_error_mgr *, jpeg_std_error, (struct jpeg_error_mgr * err), (err))
ZYVO_LAZY_FUNCTION(ZYVO_JPEG_LIBRARY, void, jpeg_CreateCompress, (j_compress_ptr cinfo, int version, size_t structsize),
                   (cinfo, version, structsize))
ZYVO_LAZY_FUNCTION(ZYVO_JPEG_LIBRARY, void, jpeg_destroy_compress, (j_compress_ptr cinfo), (cinfo))
ZYVO_LAZY_FUNCTION(ZYVO_JPEG_LIBRARY, void, jpeg_mem_dest, (j_compress_ptr cinfo, unsigned char **outbuffer, unsigned long *outsize),
                   (cinfo, outbuffer, outsize))
ZYVO_LAZY_FUNCTION(ZYVO_JPEG_LIBRARY, void, jpeg_set_defaults, (j_compress_ptr cinfo), (cinfo))
ZYVO_LAZY_FUNCTION(ZYVO_JPEG_LIBRARY, void, jpeg_set_quality, (j_compress_ptr cinfo, int quality, boolean force_baseline),
                   (cinfo, quality, force_baseline))
ZYVO_LAZY_FUNCTION(ZYVO_JPEG_LIBRARY, void, jpeg_start_compress, (j_compress_ptr cinfo, boolean write_all_tables),
                   (cinfo, write_all_tables))
ZYVO_LAZY_FUNCTION(ZYVO_JPEG_LIBRARY, JDIMENSION, jpeg_write_scanlines,
                   (j_compress_ptr cinfo, JSAMPARRAY scanlines, JDIMENSION num_lines), (cinfo, scanlines, num_lines))
ZYVO_LAZY_FUNCTION(ZYVO_JPEG_LIBRARY, void, jpeg_finish_compress, (j_compress_ptr cinfo), (cinfo))
}
#pragma GCC visibility pop
