// Share facility: on the desktop, sharing a file means showing it in the
// file manager, which lets the user send it on with the tools at hand.
#include <QDesktopServices>
#include <QFileInfo>

#include "platform/plugins/plugin_entry_points.h"

namespace zm::platform {
namespace {

class DesktopShare : public ShareFacility {
public:
    bool shareFiles(const QStringList& paths, const QString&) override {
        bool any = false;
        for (const QString& p : paths) {
            QFileInfo info(p);
            if (!info.exists()) continue;
            any = QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath())) || any;
        }
        return any;
    }
};

}  // namespace

void ShareRegisterWithRegistrar(PluginRegistrar* registrar) {
    registrar->registry().setShare(std::make_shared<DesktopShare>());
    registrar->registry().noteRegistered(registrar->pluginName());
}

}  // namespace zm::platform
