// File reads, writes and renames for the page, within the scope its capability grants.
#pragma once

#include "plugin.h"

namespace folvane {

class FsPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "fs"; }
};

}  // namespace folvane
