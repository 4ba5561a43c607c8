// File reads, writes and renames for the page, within the scope its capability grants (the
// shell checked every path before the call arrives here). The work runs on the blocking pool.
#pragma once

#include <memory>

#include "shell/plugin.h"

namespace folvane {

class FsPlugin final : public Plugin {
 public:
  FsPlugin();
  ~FsPlugin() override;
  std::string_view name() const override { return "fs"; }
  void invoke(std::string_view command, Invocation call, ShellHost& host) override;

  struct Files;

 private:
  std::shared_ptr<Files> files_;  // open files and line readers by resource id
};

}  // namespace folvane
