// Registers itself in the per-user class store as a component library does: its own absolute path
// under Classes/CLSID/{id}/InprocServer32, value Default.
#include "apps/quorrelreg/class_library.h"

#include <QSettings>
#include <QString>

#include <dlfcn.h>

namespace {

QString ownPath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ownPath), &info) == 0 || !info.dli_fname)
        return {};
    return QString::fromLocal8Bit(info.dli_fname);
}

QString classGroup() {
    return QStringLiteral("Classes/CLSID/%1").arg(QLatin1String(vantrel::quorrel::kQuorrelClassId));
}

} // namespace

extern "C" __attribute__((visibility("default"))) long DllRegisterServer() {
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tervane"));
    store.setValue(classGroup() + QStringLiteral("/InprocServer32/Default"), ownPath());
    return 0;
}

extern "C" __attribute__((visibility("default"))) long DllUnregisterServer() {
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tervane"));
    store.remove(classGroup());
    return 0;
}
