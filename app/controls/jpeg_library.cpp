#include "app/controls/jpeg_library.h"

// Everything but the JPEG library's declarations comes first: the definitions below must stay inside this
// library (hidden), and so must nothing else declared after the pragma.
#include "app/frame/lazy_library.h"

#include <QString>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <jconfig.h>

// The library of the version whose interface the application was built against.
#define ZYVO_JPEG_LIBRARY ZYVO_LAZY_SONAME("libjpeg.so.", JPEG_LIB_VERSION)
#define ZYVO_JPEG_FUNCTION(Result, name, parameters, arguments)                                              \
    ZYVO_LAZY_FUNCTION(ZYVO_JPEG_LIBRARY, Result, name, parameters, arguments)

namespace zyvo::controls {

bool jpegLibraryLoaded(QString *why) { return frame::lazyLibraryLoaded(ZYVO_JPEG_LIBRARY, why); }

} // namespace zyvo::controls

#pragma GCC visibility push(hidden)
#include <jpeglib.h>

extern "C" {
ZYVO_JPEG_FUNCTION(struct jpeg_error_mgr *, jpeg_std_error, (struct jpeg_error_mgr * err), (err))
ZYVO_JPEG_FUNCTION(void, jpeg_CreateCompress, (j_compress_ptr cinfo, int version, size_t structsize),
                   (cinfo, version, structsize))
ZYVO_JPEG_FUNCTION(void, jpeg_destroy_compress, (j_compress_ptr cinfo), (cinfo))
ZYVO_JPEG_FUNCTION(void, jpeg_mem_dest, (j_compress_ptr cinfo, unsigned char **outbuffer, unsigned long *outsize),
                   (cinfo, outbuffer, outsize))
ZYVO_JPEG_FUNCTION(void, jpeg_set_defaults, (j_compress_ptr cinfo), (cinfo))
ZYVO_JPEG_FUNCTION(void, jpeg_set_quality, (j_compress_ptr cinfo, int quality, boolean force_baseline),
                   (cinfo, quality, force_baseline))
ZYVO_JPEG_FUNCTION(void, jpeg_start_compress, (j_compress_ptr cinfo, boolean write_all_tables),
                   (cinfo, write_all_tables))
ZYVO_JPEG_FUNCTION(JDIMENSION, jpeg_write_scanlines,
                   (j_compress_ptr cinfo, JSAMPARRAY scanlines, JDIMENSION num_lines), (cinfo, scanlines, num_lines))
ZYVO_JPEG_FUNCTION(void, jpeg_finish_compress, (j_compress_ptr cinfo), (cinfo))
}
#pragma GCC visibility pop
