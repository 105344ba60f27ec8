#pragma once

#include "host/core/imagelib/image_utility.h"

#include <QString>

#include <functional>
#include <mutex>
#include <vector>

namespace zyvo::host::imagelib {

// Between the plugin and the loader: turns paths into wide strings and keeps one result callback per
// kind, each registration replacing the previous one. The loader gets plain forwarders that call the
// stored callback when there is one.
class ImageCallbackBridge {
public:
    using InfoBlock = ImageUtility::InfoCallback;
    using Data3Block = ImageUtility::Data3Callback;
    using Data2Block = ImageUtility::Data2Callback;

    ImageCallbackBridge();

    // A model file is read on the loader's worker; `loaded` is called from there (see ImageUtility).
    bool loadNamFile(const QString &path, ImageUtility::LoadedCallback loaded = {});
    bool loadImageFile(const QString &path);
    bool loadDeepImageFile(const QString &path);

    void registerLoadNamEndCallBackWithBlock(Data3Block block);
    void registerNamInfoCallBackWithBlock(InfoBlock block);
    void registerLoadImageEndCallBackWithBlock(Data3Block block);
    void registerLoadImageInfoCallBackWithBlock(InfoBlock block);
    void registerLoadDeepImageInfoCallBackWithBlock(InfoBlock block);
    void registerLoadDeepImageEndCallBackWithBlock(Data2Block block);

    // Zero-ended 32-bit characters; surrogate pairs become one character, so every path reaches the
    // loader as it was given.
    static std::u32string string2wchart(const QString &text);

    ImageUtility &utility() { return m_utility; }

private:
    // The model callbacks are called from the loader's worker while the plugin may register anew.
    mutable std::mutex m_mutex;
    Data3Block m_namData, m_imageData;
    InfoBlock m_namInfo, m_imageInfo, m_deepInfo;
    Data2Block m_deepData;
    ImageUtility m_utility;
};

} // namespace zyvo::host::imagelib
