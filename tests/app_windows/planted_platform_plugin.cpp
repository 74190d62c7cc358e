// A stand-in for a platform plug-in that someone else put where Qt might
// look: it claims the "windows" platform and, once loaded, leaves a file
// "<its own path>.loaded" behind, then refuses to create the platform.
// scripts/windows/check-program.sh plants it one folder above the program's.

#include <QtGui/qpa/qplatformintegrationplugin.h>

#include <windows.h>

class PlantedPlatformPlugin : public QPlatformIntegrationPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QPlatformIntegrationFactoryInterface_iid FILE "planted_platform_plugin.json")

 public:
  QPlatformIntegration* create(const QString& /*key*/, const QStringList& /*parameters*/) override {
    return nullptr;
  }
};

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID /*reserved*/) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  wchar_t path[MAX_PATH + 8];
  const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return TRUE;
  lstrcpyW(path + length, L".loaded");
  const HANDLE marker = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
  return TRUE;
}

#include "planted_platform_plugin.moc"
