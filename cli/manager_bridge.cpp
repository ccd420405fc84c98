#include "cli/manager_bridge.h"

#include "bridge/Manager.h"

namespace cli {

using CalvexProperties::Manager;

void ManagerBridge::Initialize() { Manager::Initialize(); }
void ManagerBridge::FreeResources() { Manager::FreeResources(); }
bool ManagerBridge::NumericEvaluation(const Host::Term& value, const std::vector<Host::TNumber>& args,
                                      Host::TNumber& result) {
    return Manager::NumericEvaluation(value, args, result);
}
const std::vector<Host::TermInfo>& ManagerBridge::TermInfos() const { return Manager::TermInfos; }
const std::vector<std::wstring>& ManagerBridge::ErrorMessages() const { return Manager::ErrorMessages; }
std::size_t ManagerBridge::LibraryCount() const { return Manager::Libraries.size(); }
std::wstring ManagerBridge::ModulePath() const { return Manager::ExecAssembly(); }
std::wstring ManagerBridge::ModuleDirectory() const { return Manager::AssemblyDirectory(); }
std::wstring ManagerBridge::LogFile() const { return Manager::LogFile(); }

}  // namespace cli
