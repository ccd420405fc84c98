// The commands' Bridge over the real bridge module, as a host's plugin uses it.
#pragma once

#include "cli/commands.h"

namespace cli {

class ManagerBridge final : public Bridge {
public:
    void Initialize() override;
    void FreeResources() override;
    bool NumericEvaluation(const Host::Term& value, const std::vector<Host::TNumber>& args,
                           Host::TNumber& result) override;
    const std::vector<Host::TermInfo>& TermInfos() const override;
    const std::vector<std::wstring>& ErrorMessages() const override;
    std::size_t LibraryCount() const override;
    std::wstring ModulePath() const override;
    std::wstring ModuleDirectory() const override;
    std::wstring LogFile() const override;
};

}  // namespace cli
