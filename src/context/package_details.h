/*
 * Record of a package's name, semantic version, authors, description and lower-case package name.
 */
#pragma once

#include <string>

#include "context/semantic_version.h"

namespace folvane {

struct PackageDetails {
  std::string name;
  SemanticVersion version;
  std::string authors;
  std::string description;
  std::string package_name;  // lower case
};

}  // namespace folvane
