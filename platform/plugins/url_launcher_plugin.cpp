// URL launcher through the desktop's URL handlers.
#include <QDesktopServices>

#include "platform/plugins/plugin_entry_points.h"

namespace zm::platform {
namespace {

class DesktopUrlLauncher : public UrlLauncher {
public:
    // The mode is ignored. A relative text such as "notes.html" can be a valid QUrl but has no
    // scheme, so it is refused here instead of being handed to the desktop.
    bool launch(const QUrl& url, Mode) override {
        if (!url.isValid() || url.scheme().isEmpty()) return false;
        return QDesktopServices::openUrl(url);
    }
};

}  // namespace

void UrlLauncherRegisterWithRegistrar(PluginRegistrar* registrar) {
    registrar->registry().setUrlLauncher(std::make_shared<DesktopUrlLauncher>());
    registrar->registry().noteRegistered(registrar->pluginName());
}

}  // namespace zm::platform
